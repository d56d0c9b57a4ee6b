#pragma once

// A replace over many files: each file prepared (search/replace/FileRewrite), kept in the undo
// journal and put in place, in batches whose records and folders are flushed together.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "search/replace/ReplaceTarget.h"
#include "search/replace/Replacement.h"
#include "search/replace/UndoJournal.h"

namespace lineseek {

enum class FileOutcome { Written, Skipped, Stopped };

// What became of one file.
struct FileResult {
    std::size_t index = 0; // of its target
    std::string path;      // as listed
    FileOutcome outcome = FileOutcome::Skipped;
    std::string reason; // why it was skipped
    std::size_t changes = 0;
};

struct ReplaceProgress {
    std::size_t done = 0;  // files gone through
    std::size_t total = 0; // files to go through
    std::string current;   // the file being replaced in now
};

struct ReplaceReport {
    int journalId = 0;   // the replace's number in the undo journal; 0 when none was begun
    std::string failure; // why nothing could be replaced (the journal cannot be written)
    std::vector<FileResult> files;
    bool stopped = false;

    std::size_t count(FileOutcome outcome) const;
    std::size_t changes() const; // of the files written
};

struct ReplaceCallbacks {
    // Each file's result, in the targets' order, once it is final.
    std::function<void(const FileResult&)> file;
    std::function<void(const ReplaceProgress&)> progress;
};

// Replaces in the files of `targets`, in order. Nothing is written unless the journal can record
// it. `stop` is heard between files and between the blocks of one: the file being read then is
// left as it was, the files already prepared are put in place, and every later file is told as
// stopped. What is written stays written, and can be undone.
ReplaceReport ReplaceInFiles(const std::vector<ReplaceTarget>& targets,
                             const Replacement& replacement, UndoJournal& journal,
                             const ReplaceDescription& what,
                             const std::atomic<bool>* stop = nullptr,
                             const ReplaceCallbacks& callbacks = {});

} // namespace lineseek

// A replace over many files (see ReplaceRun.h).

#include "search/replace/ReplaceRun.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

#include "search/replace/FileRewrite.h"

namespace lineseek {

namespace {

// A batch: its records flushed once, its folders synced once. Files stay open until then.
constexpr std::size_t kBatchFiles = 32;
// A batch is flushed once it holds 32 files or once their new sizes add up to 64 MiB (64 << 20 =
// 67,108,864 bytes), whichever comes first. For example, files of 8 MiB each flush after the
// eighth one.
constexpr std::uint64_t kBatchBytes = 64u << 20;

// Owns the prepared files between preparation and placement, and holds one result slot per target
// so that results can be told in the targets' order whatever order they settle in.
class Run {
public:
    Run(const std::vector<ReplaceTarget>& targets, UndoJournal::Recorder& recorder,
        const std::string& journalFolder, const ReplaceCallbacks& callbacks, ReplaceReport& report)
        : targets_(targets), recorder_(recorder), callbacks_(callbacks), report_(report),
          results_(targets.size()) {
        // If the journal folder cannot be resolved, journal_ stays empty and no file is passed
        // over as a journal file. The '/' added after the folder stops "/x/undo" from matching
        // "/x/undo2/f" as a prefix.
        if (char* real = ::realpath(journalFolder.c_str(), nullptr)) {
            journal_ = std::string(real) + "/";
            std::free(real);
        }
    }

    void prepared(std::size_t index, std::unique_ptr<PreparedFile> file) {
        // A search of a home folder lists the journal's own files: they are what undo needs.
        if (!journal_.empty() && file->path().rfind(journal_, 0) == 0) {
            settle(index, FileOutcome::Skipped, "it is a file of the undo journal");
            return;
        }
        // One file listed twice (through a symbolic link and by its own path): it is replaced
        // once.
        const std::pair<dev_t, ino_t> id{file->original().device, file->original().inode};
        for (const auto& seen : seen_) {
            if (seen == id) {
                settle(index, FileOutcome::Skipped,
                       "it is a file this replace replaces already, by another path");
                return;
            }
        }
        seen_.push_back(id);
        bytes_ += file->newSize();
        pending_.emplace_back(index, std::move(file));
        // The check comes after the file is added, so a single file larger than 64 MiB still ends
        // a batch. That batch then holds it and whatever was pending before it.
        if (pending_.size() >= kBatchFiles || bytes_ >= kBatchBytes) {
            flush();
        }
    }

    // Each index is meant to be settled once. tell() then passes on every result that now stands
    // finished without gaps.
    void settle(std::size_t index, FileOutcome outcome, std::string reason,
                std::size_t changes = 0) {
        results_[index] =
            FileResult{index, targets_[index].path, outcome, std::move(reason), changes};
        tell();
    }

    // Keeps the pending files' originals, flushes their records, then puts them in place and
    // syncs their folders.
    void flush() {
        std::vector<std::pair<std::size_t, std::unique_ptr<PreparedFile>>> kept;
        for (auto& [index, file] : pending_) {
            std::string reason;
            // keep() links or copies the original into the journal and queues its record. A file
            // that cannot be kept is skipped and is never written.
            if (recorder_.keep(*file, reason)) {
                kept.emplace_back(index, std::move(file));
            } else {
                settle(index, FileOutcome::Skipped, reason);
            }
        }
        // The pending list is emptied before commit. flush is also called once after the last
        // target, for the final partial batch.
        pending_.clear();
        bytes_ = 0;
        std::string failure;
        // All queued records go out in one write and one fsync. No file of the batch is placed
        // before this, so every placed file has its record on disk. If commit fails, each kept
        // file is skipped with commit's reason.
        const bool committed = recorder_.commit(failure);
        std::vector<std::pair<dev_t, ino_t>> synced;
        for (auto& [index, file] : kept) {
            std::string reason = failure;
            if (!committed || !file->place(reason)) {
                settle(index, FileOutcome::Skipped, reason);
                continue;
            }
            // The folder's device and inode are used so that files sharing a folder cause one
            // SyncFolder per batch. If fstat fails, no sync is made, but the file still counts as
            // written.
            struct stat folder {};
            if (::fstat(file->folderFd(), &folder) == 0) {
                const std::pair<dev_t, ino_t> id{folder.st_dev, folder.st_ino};
                bool seen = false;
                for (const auto& done : synced) {
                    seen = seen || done == id;
                }
                if (!seen) {
                    SyncFolder(file->folderFd());
                    synced.push_back(id);
                }
            }
            // The change count is read before reset() destroys the prepared file, which releases
            // it within the loop instead of at the end of the batch.
            const std::size_t changes = file->changes();
            file.reset();
            settle(index, FileOutcome::Written, {}, changes);
        }
    }

private:
    // Tells the results that are final, in order.
    void tell() {
        // Results go out in order. For example, if results settle in the order 2, 0, 1, nothing is
        // told after 2, then 0 is told, then 1 and 2 together.
        while (told_ < results_.size() && results_[told_]) {
            if (callbacks_.file) {
                callbacks_.file(*results_[told_]);
            }
            report_.files.push_back(*results_[told_]);
            ++told_;
        }
    }

    const std::vector<ReplaceTarget>& targets_;
    UndoJournal::Recorder& recorder_;
    const ReplaceCallbacks& callbacks_;
    ReplaceReport& report_;
    std::vector<std::optional<FileResult>> results_;
    // The index of the first result not told yet.
    std::size_t told_ = 0;
    std::vector<std::pair<std::size_t, std::unique_ptr<PreparedFile>>> pending_;
    std::uint64_t bytes_ = 0;
    std::vector<std::pair<dev_t, ino_t>> seen_;
    std::string journal_; // the journal's real folder, with a '/' after it
};

} // namespace

// report.files holds every told result once, so this counts every file with that outcome.
std::size_t ReplaceReport::count(FileOutcome outcome) const {
    std::size_t n = 0;
    for (const FileResult& file : files) {
        n += file.outcome == outcome ? 1 : 0;
    }
    return n;
}

// Only written files add to the sum. A skipped file's changes field is left at 0 by settle's
// default anyway.
std::size_t ReplaceReport::changes() const {
    std::size_t n = 0;
    for (const FileResult& file : files) {
        n += file.outcome == FileOutcome::Written ? file.changes : 0;
    }
    return n;
}

ReplaceReport ReplaceInFiles(const std::vector<ReplaceTarget>& targets,
                             const Replacement& replacement, UndoJournal& journal,
                             const ReplaceDescription& what, const std::atomic<bool>* stop,
                             const ReplaceCallbacks& callbacks) {
    ReplaceReport report;
    // If the journal cannot begin, the report carries only the failure: no files, journalId 0,
    // nothing written.
    std::unique_ptr<UndoJournal::Recorder> recorder = journal.begin(what, report.failure);
    if (!recorder) {
        return report;
    }
    report.journalId = recorder->id();
    Run run(targets, *recorder, journal.folder(), callbacks, report);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // stop is checked before each target. Once it is set, every later target settles as
        // Stopped, but files already pending are still placed by the flush after the loop.
        if (stop != nullptr && stop->load()) {
            report.stopped = true;
            run.settle(i, FileOutcome::Stopped, "the replace was stopped before it");
            continue;
        }
        if (callbacks.progress) {
            callbacks.progress(ReplaceProgress{i, targets.size(), targets[i].path});
        }
        // PrepareFile also listens to stop, and returns Stopped when it is heard while the file is
        // being read.
        Rewrite rewrite = PrepareFile(targets[i], replacement, stop);
        switch (rewrite.outcome) {
        case RewriteOutcome::Prepared:
            run.prepared(i, std::move(rewrite.file));
            break;
        case RewriteOutcome::Skipped:
            run.settle(i, FileOutcome::Skipped, rewrite.reason);
            break;
        case RewriteOutcome::Stopped:
            report.stopped = true;
            run.settle(i, FileOutcome::Stopped, "the replace was stopped while it was read");
            break;
        }
    }
    // This places the last partial batch, which it does even after a stop.
    run.flush();
    if (callbacks.progress) {
        callbacks.progress(ReplaceProgress{targets.size(), targets.size(), {}});
    }
    // finish() marks the replace complete, releases its lock so undo may take it, and prunes old
    // replaces.
    recorder->finish();
    return report;
}

} // namespace lineseek

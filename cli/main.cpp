// lineseek-cli: the search engine on the command line. It prints the result entries as the
// results list holds them (or in the asked format), then the two counters; with -r it prints or
// writes a replace of the hits, and it undoes and lists replaces.

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cli/Completion.h"
#include "cli/Options.h"
#include "cli/Printer.h"
#include "search/match/Query.h"
#include "search/read/ByteSource.h"
#include "search/replace/ListedTargets.h"
#include "search/replace/ReplaceRun.h"
#include "search/replace/Replacement.h"
#include "search/replace/UndoJournal.h"
#include "search/scan/RunPlan.h"
#include "search/scan/Search.h"
#include "search/scan/SearchState.h"
#include "search/select/FolderList.h"

namespace {

const char* const kProgram = "lineseek-cli";

[[noreturn]] void badArgument(const std::string& what) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, what.c_str(),
                 kProgram);
    std::exit(2);
}

// A tree thousands of folders deep, scanned by several threads, can hold more files open
// than the default soft limit allows; the hard limit is ours to take.
void raiseOpenFileLimit() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// A standard stream the caller closed is taken by /dev/null, so that no file the run opens
// lands on it. Standard output is taken read-only: writing to it still fails as writing to a
// closed one does, and is reported.
void holdClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        const int held = ::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// Colours when asked, or by default when a terminal shows the output and the user has not
// turned them off.
bool useColor(lineseek::cli::ColorWhen when, bool terminal) {
    if (when != lineseek::cli::ColorWhen::Auto) {
        return when == lineseek::cli::ColorWhen::Always;
    }
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return terminal && (noColor == nullptr || *noColor == '\0') &&
           !(term != nullptr && std::string_view(term) == "dumb");
}

// Set by SIGINT, SIGTERM or SIGHUP while a replace or an undo writes: it ends after the file at
// hand, which is written whole or not at all.
std::atomic<bool> gStop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = [](int) { gStop.store(true); };
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

// Standard output for the lines of a replace or an undo; false once it failed (told once).
bool writeOut(const std::string& line) {
    static bool failed = false;
    if (!failed && std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) {
        failed = true;
        std::fprintf(stderr, "%s: write error: %s\n", kProgram, std::strerror(errno));
    }
    return !failed;
}

std::string plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

int undoReplace(const lineseek::cli::CommandLine& line) {
    stopOnSignals();
    lineseek::UndoJournal journal;
    const lineseek::UndoReport report = journal.undo(line.undoId, &gStop);
    if (!report.failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, report.failure.c_str());
        return 2;
    }
    std::size_t left = 0;
    bool written = true;
    for (const lineseek::UndoneFile& file : report.files) {
        left += file.restored ? 0 : 1;
        written = writeOut(file.path +
                           (file.restored ? ": restored\n" : ": left: " + file.reason + "\n")) &&
                  written;
    }
    written = std::fflush(stdout) == 0 && written;
    std::fprintf(stderr, "Replace %d undone: %s restored, %zu left\n", report.id,
                 plural(report.files.size() - left, "file", "files").c_str(), left);
    return left > 0 || !written ? 2 : 0;
}

int listReplaces() {
    lineseek::UndoJournal journal;
    std::string failure;
    const std::vector<lineseek::JournalEntry> entries = journal.list(failure);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, failure.c_str());
        return 2;
    }
    bool written = true;
    for (const lineseek::JournalEntry& entry : entries) {
        char when[32] = "";
        const std::time_t time = static_cast<std::time_t>(entry.when);
        struct tm local {};
        if (::localtime_r(&time, &local) != nullptr) {
            std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
        }
        std::string options;
        for (const auto& [on, word] :
             {std::pair{entry.what.regex, "regex"}, std::pair{entry.what.matchCase, "match case"},
              std::pair{entry.what.wholeWords, "whole words"}}) {
            if (on) {
                options.append(options.empty() ? " (" : ", ").append(word);
            }
        }
        if (!options.empty()) {
            options.push_back(')');
        }
        const char* state = entry.undone ? ", undone" : !entry.complete ? ", cut short" : "";
        std::string text = std::to_string(entry.id);
        text.append("  ").append(when).append("  \"").append(entry.what.text);
        text.append("\" -> \"").append(entry.what.replacement).append("\"").append(options);
        text.append("  ").append(plural(entry.files, "file", "files")).append(state).append("\n");
        written = writeOut(text) && written;
    }
    return std::fflush(stdout) == 0 && written ? 0 : 2;
}

// Writes the replace of the listed hits, one line per file, and says how to undo it.
int writeReplace(const lineseek::cli::CommandLine& line,
                 std::vector<lineseek::ReplaceTarget>& targets,
                 const lineseek::Replacement& replacement) {
    if (gStop.load()) {
        std::fprintf(stderr, "%s: stopped before anything was written\n", kProgram);
        return 2;
    }
    const lineseek::SearchRequest& request = line.request;
    lineseek::UndoJournal journal;
    lineseek::ReplaceCallbacks callbacks;
    bool written = true;
    if (!line.quiet) {
        callbacks.file = [&written](const lineseek::FileResult& file) {
            std::string text = file.path;
            switch (file.outcome) {
            case lineseek::FileOutcome::Written:
                text.append(": written, ")
                    .append(plural(file.changes, "change", "changes"))
                    .append("\n");
                break;
            case lineseek::FileOutcome::Skipped:
                text += ": skipped: " + file.reason + "\n";
                break;
            case lineseek::FileOutcome::Stopped:
                text += ": not written: " + file.reason + "\n";
                break;
            }
            written = writeOut(text) && written;
        };
    }
    const lineseek::ReplaceReport report = lineseek::ReplaceInFiles(
        targets, replacement, journal,
        {request.text, *line.replacement, request.regex, request.matchCase, request.wholeWords},
        &gStop, callbacks);
    written = std::fflush(stdout) == 0 && written;
    if (!report.failure.empty()) {
        std::fprintf(stderr, "%s: %s; nothing was replaced\n", kProgram, report.failure.c_str());
        return 2;
    }
    const std::size_t files = report.count(lineseek::FileOutcome::Written);
    const std::size_t notWritten = report.files.size() - files;
    if (!line.quiet) {
        std::fprintf(stderr, "Replace %d: %s in %s written, %zu not", report.journalId,
                     plural(report.changes(), "change", "changes").c_str(),
                     plural(files, "file", "files").c_str(), notWritten);
        if (files > 0) {
            std::fprintf(stderr, "; undo with: %s --undo %d", kProgram, report.journalId);
        }
        std::fputc('\n', stderr);
    }
    return notWritten > 0 || !written ? 2 : 0;
}

} // namespace

int main(int argc, char** argv) {
    holdClosedStandardStreams();
    const lineseek::cli::CommandLine line = lineseek::cli::ParseCommandLine(argc, argv);
    if (!line.error.empty()) {
        badArgument(line.error);
    }
    if (line.action == lineseek::cli::Action::Undo) {
        return undoReplace(line);
    }
    if (line.action == lineseek::cli::Action::UndoList) {
        return listReplaces();
    }
    if (line.action != lineseek::cli::Action::Search) {
        if (line.action == lineseek::cli::Action::Help) {
            lineseek::cli::PrintUsage(stdout);
        } else if (line.action == lineseek::cli::Action::PrintCompletion) {
            std::fputs(lineseek::cli::CompletionScript(line.completionShell).c_str(), stdout);
        } else {
            std::printf("%s %s\n%s\n%s: free to use, change and share; no warranty.\n", kProgram,
                        LINESEEK_VERSION, LINESEEK_COPYRIGHT, LINESEEK_LICENSE);
        }
        // A text longer than stdout's buffer may fail while it is written, before the flush:
        // errno still tells why.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fprintf(stderr, "%s: write error: %s\n", kProgram,
                         std::strerror(errno != 0 ? errno : EIO));
            return 2;
        }
        return 0;
    }
    const lineseek::SearchRequest& request = line.request;
    const bool terminal = ::isatty(1) == 1;
    const bool quiet = line.format == lineseek::cli::OutputFormat::Quiet;

    raiseOpenFileLimit();
    // The run's one plan: its query compiled once, for the scan and the printer alike.
    // Without the memory to compile it the run ends as any run the system refuses memory.
    lineseek::SearchState state;
    lineseek::RunPlan plan;
    bool noMemory = false;
    try {
        plan = lineseek::PlanRun(state, request);
    } catch (const lineseek::BadPattern& e) {
        std::fprintf(stderr, "%s: bad regular expression: %s\n", kProgram, e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        noMemory = true;
        plan.folder = lineseek::PrepareRun(state, request);
    }
    std::atomic<bool> stop{false};
    lineseek::ScanOptions options;
    options.threads = line.threads;
    options.stop = &stop;
    options.context = line.context.value_or(lineseek::ContextSpan{});
    lineseek::cli::PrintSettings settings;
    settings.format = line.format;
    settings.color = useColor(line.color, terminal);
    settings.nullEnds = line.nullEnds;
    settings.lineBuffered = terminal;
    settings.context = line.context.has_value();
    settings.query = plan.query;
    // The replace takes the run's own query: the hits it changes are the ones listed.
    std::shared_ptr<const lineseek::Replacement> replacement;
    if (line.replacement && plan.query) {
        try {
            replacement =
                std::make_shared<const lineseek::Replacement>(plan.query, *line.replacement);
        } catch (const lineseek::BadReplacement& e) {
            std::fprintf(stderr, "%s: bad replacement: %s\n", kProgram, e.what());
            return 2;
        }
        if (!line.write) {
            settings.replacement = replacement;
        }
    }
    // A replace written stops between files at a signal, and needs each file's stamp.
    if (line.write) {
        stopOnSignals();
        options.stop = &gStop;
        options.stampFiles = true;
    }
    // Output into a file of the searched tree must not be read back: it would grow with
    // every entry found in it.
    struct stat out;
    if (::fstat(1, &out) == 0 && S_ISREG(out.st_mode)) {
        options.output = lineseek::FileIdentity{out.st_dev, out.st_ino};
    }
    lineseek::cli::Printer sink(settings, line.write ? gStop : stop);
    lineseek::ListedTargets targets(&sink);
    lineseek::RunOutcome outcome;
    try {
        if (noMemory) {
            sink.runFailed(plan.folder, lineseek::SystemReason(ENOMEM));
            outcome = lineseek::RunOutcome::Failed;
        } else {
            outcome = lineseek::ScanFolder(
                state, plan, line.write ? static_cast<lineseek::SearchSink&>(targets) : sink,
                options);
        }
    } catch (const std::bad_alloc&) {
        // What the engine cannot go on without (the printer's own buffer included).
        sink.flush();
        std::fprintf(stderr, "%s: %s\n", kProgram, std::strerror(ENOMEM));
        return 2;
    }
    if (outcome != lineseek::RunOutcome::FolderNotFound) {
        sink.finish(state.FilesScanned, state.FilesFound);
    }
    sink.flush();
    if (outcome == lineseek::RunOutcome::FolderNotFound) {
        std::vector<std::string> folders{plan.folder};
        folders.insert(folders.end(), plan.moreFolders.begin(), plan.moreFolders.end());
        std::string missing = lineseek::FirstMissingFolder(folders);
        if (plan.moreFolders.empty() || missing.empty()) {
            missing = request.folder; // as typed
        }
        std::fprintf(stderr, "%s: Folder not found: %s\n", kProgram, missing.c_str());
        return 2;
    }
    if (quiet) {
        // As grep -q: a hit answers the question, whatever else went wrong.
        return sink.found() ? 0 : sink.unreadableSeen() ? 2 : 1;
    }
    if (!(line.write && line.quiet)) {
        std::fprintf(stderr, "Files scanned: %" PRId64 "\nFiles found: %" PRId64 "\n",
                     state.FilesScanned, state.FilesFound);
    }
    if (line.write && replacement && state.FilesFound > 0) {
        const int status = writeReplace(line, targets.targets(), *replacement);
        return sink.unreadableSeen() ? 2 : status;
    }
    if (sink.writeFailed() || sink.unreadableSeen()) {
        return 2;
    }
    return state.FilesFound > 0 ? 0 : 1;
}

// lineseek-cli: the search engine on the command line. It prints the result entries as the
// results list holds them (or in the asked format), then the two counters.

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/Completion.h"
#include "cli/Options.h"
#include "cli/Printer.h"
#include "search/match/Query.h"
#include "search/read/ByteSource.h"
#include "search/scan/RunPlan.h"
#include "search/scan/Search.h"
#include "search/scan/SearchState.h"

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

} // namespace

int main(int argc, char** argv) {
    holdClosedStandardStreams();
    const lineseek::cli::CommandLine line = lineseek::cli::ParseCommandLine(argc, argv);
    if (!line.error.empty()) {
        badArgument(line.error);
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
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "%s: write error: %s\n", kProgram, std::strerror(errno));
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
    // Output into a file of the searched tree must not be read back: it would grow with
    // every entry found in it.
    struct stat out;
    if (::fstat(1, &out) == 0 && S_ISREG(out.st_mode)) {
        options.output = lineseek::FileIdentity{out.st_dev, out.st_ino};
    }
    lineseek::cli::Printer sink(settings, stop);
    lineseek::RunOutcome outcome;
    try {
        if (noMemory) {
            sink.runFailed(plan.folder, lineseek::SystemReason(ENOMEM));
            outcome = lineseek::RunOutcome::Failed;
        } else {
            outcome = lineseek::ScanFolder(state, plan, sink, options);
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
        std::fprintf(stderr, "%s: Folder not found: %s\n", kProgram, request.folder.c_str());
        return 2;
    }
    if (quiet) {
        // As grep -q: a hit answers the question, whatever else went wrong.
        return sink.found() ? 0 : sink.unreadableSeen() ? 2 : 1;
    }
    std::fprintf(stderr, "Files scanned: %" PRId64 "\nFiles found: %" PRId64 "\n",
                 state.FilesScanned, state.FilesFound);
    if (sink.writeFailed() || sink.unreadableSeen()) {
        return 2;
    }
    return state.FilesFound > 0 ? 0 : 1;
}

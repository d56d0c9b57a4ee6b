// lineseek-cli: the search engine on the command line. It prints the result entries exactly
// as the results list holds them, one per line, then the two counters.

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <new>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "search/ResultEntries.h"
#include "search/Search.h"
#include "search/SearchState.h"

namespace {

const char* const kProgram = "lineseek-cli";

void usage(std::FILE* to) {
    std::fprintf(to,
                 "Usage: %s [OPTION]... FOLDER TEXT [MASK]\n"
                 "Find TEXT in the files of FOLDER whose names match MASK (default '*';\n"
                 "'*' any run of characters, '?' one character, letters in either case).\n"
                 "Prints each file that holds TEXT, followed by its matching lines as\n"
                 "'%%6d: line'; then the counters to standard error.\n"
                 "\n"
                 "  -s, --subfolders     search the subfolders too\n"
                 "  -c, --match-case     letters must match in case\n"
                 "  -w, --whole-words    TEXT must stand between word boundaries\n"
                 "  -j, --threads N      scan with N threads (default: one per core);\n"
                 "                       the output is the same for any N\n"
                 "      --help           show this help and exit\n"
                 "      --version        show the version and exit\n"
                 "\n"
                 "Exit status: 0 some file found, 1 none, 2 an error (bad argument,\n"
                 "missing folder, unreadable file).\n",
                 kProgram);
}

[[noreturn]] void badArgument(const char* what) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, what,
                 kProgram);
    std::exit(2);
}

// The option as it stood on the command line (getopt has already stepped past it).
[[noreturn]] void badOption(const char* what, const char* option) {
    std::string message(what);
    message.append(": ");
    message.append(option);
    badArgument(message.c_str());
}

// Writes everything, retrying after short writes and interruptions.
void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::exit(2); // stdout is gone (closed pipe, full disk): nothing more to do
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

// Entries go out through one large buffer; unreadable files are told on stderr at once.
class PrintSink : public lineseek::SearchSink {
public:
    PrintSink() { out_.reserve(kFlushAt + 4096); }
    ~PrintSink() override { flush(); }

    void fileEntry(std::string_view path) override {
        append(path);
        out_.push_back('\n');
    }

    void matchEntry(std::int64_t lineNumber, std::string_view line, bool) override {
        append(lineseek::LineNumberField(lineNumber).text());
        append(line);
        out_.push_back('\n');
    }

    void unreadable(std::string_view path, std::string_view reason) override {
        flush();
        std::string message(kProgram);
        message.append(": ").append(path).append(": ").append(reason).push_back('\n');
        writeAll(2, message.data(), message.size());
        failed_ = true;
    }

    void flush() {
        writeAll(1, out_.data(), out_.size());
        out_.clear();
    }

    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kFlushAt = 1 << 20;

    void append(std::string_view bytes) {
        if (out_.size() + bytes.size() > kFlushAt) {
            flush();
            if (bytes.size() > kFlushAt) {
                writeAll(1, bytes.data(), bytes.size());
                return;
            }
        }
        out_.append(bytes);
    }

    std::string out_;
    bool failed_ = false;
};

// A tree thousands of folders deep, scanned by several threads, can hold more files open
// than the default soft limit allows; the hard limit is ours to take.
void raiseOpenFileLimit() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char** argv) {
    enum { kHelp = 1000, kVersion };
    static const option kOptions[] = {
        {"subfolders", no_argument, nullptr, 's'},
        {"match-case", no_argument, nullptr, 'c'},
        {"whole-words", no_argument, nullptr, 'w'},
        {"threads", required_argument, nullptr, 'j'},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    lineseek::SearchRequest request;
    request.mask = "*";
    unsigned threads = 0;
    opterr = 0;
    for (;;) {
        const int c = ::getopt_long(argc, argv, ":scwj:", kOptions, nullptr);
        if (c == -1) {
            break;
        }
        switch (c) {
        case 's':
            request.subDirs = true;
            break;
        case 'c':
            request.matchCase = true;
            break;
        case 'w':
            request.wholeWords = true;
            break;
        case 'j': {
            char* end = nullptr;
            errno = 0;
            const unsigned long n = std::strtoul(optarg, &end, 10);
            if (errno != 0 || end == optarg || *end != '\0' || n < 1 || n > 256) {
                badArgument("the number of threads must be a whole number from 1 to 256");
            }
            threads = static_cast<unsigned>(n);
            break;
        }
        case kHelp:
            usage(stdout);
            return 0;
        case kVersion:
            std::printf("%s %s\n", kProgram, LINESEEK_VERSION);
            return 0;
        case ':':
            badOption("option requires an argument", argv[optind - 1]);
        default:
            badOption("unknown option", argv[optind - 1]);
        }
    }
    const int operands = argc - optind;
    if (operands < 2) {
        badArgument("a FOLDER and a TEXT are needed");
    }
    if (operands > 3) {
        badArgument("too many arguments");
    }
    request.folder = argv[optind];
    request.text = argv[optind + 1];
    if (operands == 3) {
        request.mask = argv[optind + 2];
    }
    if (request.folder.empty()) {
        badArgument("the FOLDER is empty");
    }
    if (request.text.empty()) {
        badArgument("the TEXT to find is empty");
    }
    if (request.mask.empty()) {
        badArgument("the MASK is empty");
    }

    raiseOpenFileLimit();
    lineseek::SearchState state;
    const std::string folder = lineseek::PrepareRun(state, request);
    lineseek::ScanOptions options;
    options.threads = threads;
    // Output into a file of the searched tree must not be read back: it would grow with
    // every entry found in it.
    struct stat out;
    if (::fstat(1, &out) == 0 && S_ISREG(out.st_mode)) {
        options.output = lineseek::FileIdentity{out.st_dev, out.st_ino};
    }
    PrintSink sink;
    lineseek::RunOutcome outcome;
    try {
        outcome = lineseek::ScanFolder(state, folder, sink, options);
    } catch (const std::bad_alloc&) {
        // What the engine cannot go on without (the sink's own buffer included).
        sink.flush();
        std::fprintf(stderr, "%s: %s\n", kProgram, std::strerror(ENOMEM));
        return 2;
    }
    sink.flush();
    if (outcome == lineseek::RunOutcome::FolderNotFound) {
        std::fprintf(stderr, "%s: Folder not found: %s\n", kProgram, request.folder.c_str());
        return 2;
    }
    std::fprintf(stderr, "Files scanned: %" PRId64 "\nFiles found: %" PRId64 "\n",
                 state.FilesScanned, state.FilesFound);
    if (sink.failed()) {
        return 2;
    }
    return state.FilesFound > 0 ? 0 : 1;
}

// Reading lineseek-cli's command line into a CommandLine, and the help that describes it.

#include "cli/Options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <optional>
#include <string_view>

#include "search/select/FileMask.h"

namespace lineseek::cli {

void PrintUsage(std::FILE* to) {
    std::fputs("Usage: lineseek-cli [OPTION]... FOLDER TEXT [MASK]\n"
               "Find TEXT in the files of FOLDER whose names match MASK (default '*';\n"
               "'*' any run of characters, '?' one character, letters in either case;\n"
               "several masks separated by ';', a mask starting with '!' leaves names out:\n"
               "'*.c;*.h', '*;!*.min.js').\n"
               "Prints each file that holds TEXT, followed by its matching lines as\n"
               "'%6d: line'; then the counters to standard error.\n"
               "\n"
               "  -s, --subfolders          search the subfolders too\n"
               "  -c, --match-case          letters must match in case\n"
               "  -w, --whole-words         TEXT must stand between word boundaries\n"
               "  -E, --regex               TEXT is a regular expression (Perl-like syntax,\n"
               "                            run in linear time; no back-references or\n"
               "                            look-around); a match never spans a line end\n"
               "      --exclude GLOB        leave out the files and folders GLOB names\n"
               "                            (repeatable): a GLOB without '/' matches a name\n"
               "                            ('build', '*.o'), one with '/' the path from\n"
               "                            FOLDER ('docs/**/*.png'; '**' spans folders)\n"
               "      --gitignore           leave out what .gitignore, .ignore,\n"
               "                            .git/info/exclude and git's global excludes file\n"
               "                            name, and .git\n"
               "      --skip-binary         do not search binary files (a NUL byte in the\n"
               "                            first block); they still count as scanned\n"
               "  -j, --threads N           scan with N threads (default: one per core);\n"
               "                            the output is the same for any N\n"
               "  -l, --files-with-matches  print only the file entries\n"
               "  -q, --quiet               print nothing, not even the counters; the exit\n"
               "                            status tells, and the run ends at the first hit\n"
               "      --vimgrep             print PATH:LINE:COLUMN:TEXT for each matching line\n"
               "                            (COLUMN: byte of the first occurrence, from 1)\n"
               "  -A, --after-context N     print N lines after each matching line\n"
               "  -B, --before-context N    print N lines before each matching line\n"
               "  -C, --context N           print N lines before and after each matching\n"
               "                            line; those lines show as '%6d- line', a line\n"
               "                            '--' parts groups that do not touch; ignored\n"
               "                            with -l, -q and --vimgrep\n"
               "  -0, --null                end every entry with a NUL byte, not a newline\n"
               "  -r, --replace TEXT        print each matching line as it would be with every\n"
               "                            hit replaced by TEXT (with -E, $1, ${1} and\n"
               "                            ${name} stand for the match's groups, $0 for the\n"
               "                            whole match, $$ for a $); nothing is written\n"
               "      --write               with -r: write the replace into the files, each\n"
               "                            checked to be as the search found it, and print\n"
               "                            one line per file written or skipped; the files as\n"
               "                            they were are kept for --undo\n"
               "      --undo [ID]           undo the last replace written (or replace ID):\n"
               "                            each file that still holds what it wrote gets back\n"
               "                            what it held; one line per file\n"
               "      --undo-list           list the replaces that can be undone\n"
               "      --color[=WHEN]        highlight file entries and found text; WHEN is\n"
               "                            auto (default: on a terminal, unless NO_COLOR is\n"
               "                            set), always or never\n"
               "      --help                show this help and exit\n"
               "      --version             show the version and exit\n"
               "\n"
               "Exit status: 0 some file found, 1 none, 2 an error (bad argument, missing\n"
               "folder, unreadable file, output that cannot be written, a file a replace\n"
               "skipped or undo left).\n"
               "Usage with --undo: lineseek-cli --undo [ID] | --undo-list\n",
               to);
}

namespace {

constexpr const char* kShortOptions = ":scwEj:lq0A:B:C:r:";

bool StartsWithTwoDashes(const char* element) {
    return std::strncmp(element, "--", 2) == 0;
}

// Why getopt refused an option (it returned '?' or ':'), naming the option as the user wrote
// it: a long option as it stood ("--nope", "--quiet=x"), a short one by its letter, also
// inside a cluster ("-d" of "-dash", where getopt has not yet stepped past the element).
std::string Refusal(char** argv, int refused, int letter) {
    const char* element = argv[optind - 1];
    if (refused == ':') {
        return std::string("option requires an argument: ")
            .append(StartsWithTwoDashes(element) ? std::string(element)
                                                 : std::string("-") + static_cast<char>(letter));
    }
    if (letter == 0) {
        return std::string("unknown option: ") + element;
    }
    // A letter getopt knows, or a long-only option, was refused: a long option given a
    // value it does not take.
    if (letter > 255 || std::strchr(kShortOptions + 1, letter) != nullptr) {
        return std::string("option takes no argument: ") + element;
    }
    return std::string("unknown option: -") + static_cast<char>(letter);
}

// The N of -A, -B or -C: a whole number of lines. Larger than any file has lines, it is
// taken as that.
bool ContextLength(const char* text, std::size_t& lines) {
    constexpr unsigned long long kMost = 1ull << 40;
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || (errno != 0 && errno != ERANGE) || text[0] == '-' ||
        text[0] == '+' || text[0] == ' ') {
        return false;
    }
    lines = static_cast<std::size_t>(errno == ERANGE ? kMost : std::min(n, kMost));
    return true;
}

} // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
    enum {
        kHelp = 1000,
        kVersion,
        kVimgrep,
        kColor,
        kExclude,
        kGitignore,
        kSkipBinary,
        kWrite,
        kUndo,
        kUndoList
    };
    static const option kOptions[] = {
        {"subfolders", no_argument, nullptr, 's'},
        {"match-case", no_argument, nullptr, 'c'},
        {"whole-words", no_argument, nullptr, 'w'},
        {"regex", no_argument, nullptr, 'E'},
        {"threads", required_argument, nullptr, 'j'},
        {"files-with-matches", no_argument, nullptr, 'l'},
        {"quiet", no_argument, nullptr, 'q'},
        {"vimgrep", no_argument, nullptr, kVimgrep},
        {"null", no_argument, nullptr, '0'},
        {"after-context", required_argument, nullptr, 'A'},
        {"before-context", required_argument, nullptr, 'B'},
        {"context", required_argument, nullptr, 'C'},
        {"color", optional_argument, nullptr, kColor},
        {"exclude", required_argument, nullptr, kExclude},
        {"gitignore", no_argument, nullptr, kGitignore},
        {"skip-binary", no_argument, nullptr, kSkipBinary},
        {"replace", required_argument, nullptr, 'r'},
        {"write", no_argument, nullptr, kWrite},
        {"undo", optional_argument, nullptr, kUndo},
        {"undo-list", no_argument, nullptr, kUndoList},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    CommandLine line;
    line.request.mask = "*";
    // The message is moved in whole: assigning a literal to the string trips GCC 12's false
    // -Wrestrict warning in optimised builds.
    auto fail = [&line](std::string message) {
        line.error = std::move(message);
        return line;
    };
    bool filesOnly = false;
    bool quiet = false;
    bool vimgrep = false;
    std::optional<std::size_t> after;
    std::optional<std::size_t> before;
    std::optional<std::size_t> around;
    bool undo = false;
    bool undoList = false;
    const char* undoId = nullptr;
    opterr = 0;
    for (;;) {
        optopt = 0;
        const int c = ::getopt_long(argc, argv, kShortOptions, kOptions, nullptr);
        if (c == -1) {
            break;
        }
        switch (c) {
        case 's':
            line.request.subDirs = true;
            break;
        case 'c':
            line.request.matchCase = true;
            break;
        case 'w':
            line.request.wholeWords = true;
            break;
        case 'E':
            line.request.regex = true;
            break;
        case 'j': {
            // Digits only: strtoul would also take leading blanks, a sign or "0x".
            char* end = nullptr;
            errno = 0;
            const unsigned long n = std::strtoul(optarg, &end, 10);
            if (optarg[0] < '0' || optarg[0] > '9' || errno != 0 || *end != '\0' || n < 1 ||
                n > 256) {
                return fail("the number of threads must be a whole number from 1 to 256");
            }
            line.threads = static_cast<unsigned>(n);
            break;
        }
        case 'l':
            filesOnly = true;
            break;
        case 'q':
            quiet = true;
            break;
        case kVimgrep:
            vimgrep = true;
            break;
        case '0':
            line.nullEnds = true;
            break;
        case 'A':
        case 'B':
        case 'C': {
            std::size_t lines = 0;
            if (!ContextLength(optarg, lines)) {
                return fail(std::string("the number of context lines must be a whole number, "
                                        "not '")
                                .append(optarg)
                                .append("'"));
            }
            // As grep: -A and -B hold whatever -C says, before or after them.
            (c == 'A' ? after : c == 'B' ? before : around) = lines;
            break;
        }
        case kColor: {
            const std::string_view when = optarg ? optarg : "auto";
            if (when == "auto") {
                line.color = ColorWhen::Auto;
            } else if (when == "always") {
                line.color = ColorWhen::Always;
            } else if (when == "never") {
                line.color = ColorWhen::Never;
            } else {
                return fail(std::string("--color takes auto, always or never, not '")
                                .append(when)
                                .append("'"));
            }
            break;
        }
        case kExclude:
            if (*optarg == '\0') {
                return fail("the GLOB of --exclude is empty");
            }
            line.request.excludes.emplace_back(optarg);
            break;
        case kGitignore:
            line.request.ignoreFiles = true;
            break;
        case kSkipBinary:
            line.request.skipBinary = true;
            break;
        case 'r':
            line.replacement = optarg;
            break;
        case kWrite:
            line.write = true;
            break;
        case kUndo:
            undo = true;
            undoId = optarg;
            break;
        case kUndoList:
            undoList = true;
            break;
        case kHelp:
            line.action = Action::Help;
            return line;
        case kVersion:
            line.action = Action::Version;
            return line;
        default: // ':' or '?'
            return fail(Refusal(argv, c, optopt));
        }
    }
    if (undo || undoList) {
        if (undo && undoList) {
            return fail("--undo and --undo-list cannot go together");
        }
        // The ID may follow --undo as the next argument too.
        const int operands = argc - optind;
        if (undo && undoId == nullptr && operands == 1) {
            undoId = argv[optind];
        } else if (operands > 0) {
            return fail(std::string(undo ? "--undo" : "--undo-list") +
                        " takes no FOLDER, TEXT or MASK");
        }
        if (undoId != nullptr) {
            char* end = nullptr;
            errno = 0;
            const long id = std::strtol(undoId, &end, 10);
            if (undoId[0] < '1' || undoId[0] > '9' || *end != '\0' || errno != 0 ||
                id > 999999999) {
                return fail(std::string("the ID of --undo must be a replace's number, not '")
                                .append(undoId)
                                .append("'"));
            }
            line.undoId = static_cast<int>(id);
        }
        line.action = undo ? Action::Undo : Action::UndoList;
        return line;
    }
    if (line.write && !line.replacement) {
        return fail("--write needs the replacement: -r TEXT");
    }
    if (line.write && (filesOnly || vimgrep || after || before || around)) {
        return fail("--write prints what it wrote: it cannot go with --files-with-matches, "
                    "--vimgrep or context lines");
    }
    if (filesOnly && vimgrep) {
        return fail("--files-with-matches and --vimgrep cannot go together");
    }
    // Quiet prints nothing, whatever else was asked (as grep -q does).
    line.quiet = quiet;
    line.format = line.write  ? OutputFormat::None
                  : quiet     ? OutputFormat::Quiet
                  : filesOnly ? OutputFormat::FilesOnly
                  : vimgrep   ? OutputFormat::Vimgrep
                              : OutputFormat::Entries;
    if (line.format == OutputFormat::Entries && (after || before || around)) {
        line.context =
            ContextSpan{before.value_or(around.value_or(0)), after.value_or(around.value_or(0))};
    }

    const int operands = argc - optind;
    if (operands < 2) {
        return fail("a FOLDER and a TEXT are needed");
    }
    if (operands > 3) {
        return fail("too many arguments");
    }
    line.request.folder = argv[optind];
    line.request.text = argv[optind + 1];
    if (operands == 3) {
        line.request.mask = argv[optind + 2];
    }
    if (line.request.folder.empty()) {
        return fail("the FOLDER is empty");
    }
    if (line.request.text.empty()) {
        return fail("the TEXT to find is empty");
    }
    if (lineseek::IsBlankMask(line.request.mask)) {
        return fail("the MASK is empty");
    }
    return line;
}

} // namespace lineseek::cli

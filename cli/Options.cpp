// Reading lineseek-cli's command line into a CommandLine, and the help that describes it.

#include "cli/Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string_view>

namespace lineseek::cli {

void PrintUsage(std::FILE* to) {
    std::fputs("Usage: lineseek-cli [OPTION]... FOLDER TEXT [MASK]\n"
               "Find TEXT in the files of FOLDER whose names match MASK (default '*';\n"
               "'*' any run of characters, '?' one character, letters in either case).\n"
               "Prints each file that holds TEXT, followed by its matching lines as\n"
               "'%6d: line'; then the counters to standard error.\n"
               "\n"
               "  -s, --subfolders          search the subfolders too\n"
               "  -c, --match-case          letters must match in case\n"
               "  -w, --whole-words         TEXT must stand between word boundaries\n"
               "  -E, --regex               TEXT is a regular expression (Perl-like syntax,\n"
               "                            run in linear time; no back-references or\n"
               "                            look-around); a match never spans a line end\n"
               "  -j, --threads N           scan with N threads (default: one per core);\n"
               "                            the output is the same for any N\n"
               "  -l, --files-with-matches  print only the file entries\n"
               "  -q, --quiet               print nothing, not even the counters; the exit\n"
               "                            status tells, and the run ends at the first hit\n"
               "      --vimgrep             print PATH:LINE:COLUMN:TEXT for each matching line\n"
               "                            (COLUMN: byte of the first occurrence, from 1)\n"
               "  -0, --null                end every entry with a NUL byte, not a newline\n"
               "      --color[=WHEN]        highlight file entries and found text; WHEN is\n"
               "                            auto (default: on a terminal, unless NO_COLOR is\n"
               "                            set), always or never\n"
               "      --help                show this help and exit\n"
               "      --version             show the version and exit\n"
               "\n"
               "Exit status: 0 some file found, 1 none, 2 an error (bad argument, missing\n"
               "folder, unreadable file, output that cannot be written).\n",
               to);
}

namespace {

constexpr const char* kShortOptions = ":scwEj:lq0";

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

} // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
    enum { kHelp = 1000, kVersion, kVimgrep, kColor };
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
        {"color", optional_argument, nullptr, kColor},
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
            char* end = nullptr;
            errno = 0;
            const unsigned long n = std::strtoul(optarg, &end, 10);
            if (errno != 0 || end == optarg || *end != '\0' || n < 1 || n > 256) {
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
    if (filesOnly && vimgrep) {
        return fail("--files-with-matches and --vimgrep cannot go together");
    }
    // Quiet prints nothing, whatever else was asked (as grep -q does).
    line.format = quiet       ? OutputFormat::Quiet
                  : filesOnly ? OutputFormat::FilesOnly
                  : vimgrep   ? OutputFormat::Vimgrep
                              : OutputFormat::Entries;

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
    if (line.request.mask.empty()) {
        return fail("the MASK is empty");
    }
    return line;
}

} // namespace lineseek::cli

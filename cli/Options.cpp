// Reading lineseek-cli's command line into a CommandLine, and the help that describes it.

#include "cli/Options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "search/match/Terms.h"
#include "search/select/FileLimits.h"
#include "search/select/FileMask.h"

namespace lineseek::cli {

namespace {

// getopt's numbers for the options without a letter.
enum : int {
    // Starting at 1000 keeps these ids apart from every byte getopt_long can return for a letter
    // and from '?' and ':', so one switch can tell each option apart. Refusal reads any value
    // above 255 as a long-only option.
    kHelp = 1000,
    kVersion,
    kVimgrep,
    kColor,
    kExclude,
    kGitignore,
    kSkipBinary,
    kWrite,
    kUndo,
    kUndoList,
    kJson,
    kCount,
    kPrintCompletion,
    kFolder,
    kLargerThan,
    kSmallerThan,
    kNewerThan,
    kOlderThan,
    kNamesOnly,
    kAllWords
};

constexpr OptionValue kNone = OptionValue::None;
constexpr OptionValue kRequired = OptionValue::Required;
constexpr OptionValue kOptional = OptionValue::Optional;

// Each row gives, in order: the letter ('\0' for none), the long name, how the value is taken, the
// value's name, its kind, a choice list, the description, whether the row is hidden, and the id. A
// lettered row uses its letter as its id, so -j and --threads both return 'j' to the same switch
// case. The table drives --help, both getopt lists and the completion scripts in row order, and
// descriptions break at '\n' where --help wraps them.
constexpr OptionEntry kOptionTable[] = {
    {'s', "subfolders", kNone, nullptr, ValueKind::None, nullptr, "search the subfolders too",
     false, 's'},
    {'c', "match-case", kNone, nullptr, ValueKind::None, nullptr, "letters must match in case",
     false, 'c'},
    {'w', "whole-words", kNone, nullptr, ValueKind::None, nullptr,
     "TEXT must stand between word boundaries", false, 'w'},
    {'E', "regex", kNone, nullptr, ValueKind::None, nullptr,
     "TEXT is a regular expression (Perl-like syntax,\n"
     "run in linear time; no back-references or\n"
     "look-around); a match never spans a line end",
     false, 'E'},
    {'U', "multiline", kNone, nullptr, ValueKind::None, nullptr,
     "with -E, the pattern may match across lines:\n"
     "\\n matches any line end (CR LF, CR, LF), (?s)\n"
     "lets '.' match one, and every line a match\n"
     "touches is printed; a file is read whole (up\n"
     "to 64 MB)",
     false, 'U'},
    {'\0', "all-words", kNone, nullptr, ValueKind::None, nullptr,
     "TEXT is words a line must all hold, in any\n"
     "order: split at blanks, \"a quoted phrase\" is\n"
     "one word, -word must not occur; -c, -w and -E\n"
     "apply to each word",
     false, kAllWords},
    {'\0', "exclude", kRequired, "GLOB", ValueKind::Path, nullptr,
     "leave out the files and folders GLOB names\n"
     "(repeatable): a GLOB without '/' matches a name\n"
     "('build', '*.o'), one with '/' the path from\n"
     "FOLDER ('docs/**/*.png'; '**' spans folders)",
     false, kExclude},
    {'\0', "gitignore", kNone, nullptr, ValueKind::None, nullptr,
     "leave out what .gitignore, .ignore,\n"
     ".git/info/exclude and git's global excludes file\n"
     "name, and .git",
     false, kGitignore},
    {'\0', "skip-binary", kNone, nullptr, ValueKind::None, nullptr,
     "do not search binary files (a NUL byte in the\n"
     "first 256 KiB); they still count as scanned",
     false, kSkipBinary},
    {'\0', "folder", kRequired, "DIR", ValueKind::Path, nullptr,
     "search DIR too, after FOLDER (repeatable); a\n"
     "folder named twice, or inside another one named\n"
     "with -s, is searched once",
     false, kFolder},
    {'\0', "larger-than", kRequired, "SIZE", ValueKind::Number, nullptr,
     "only files larger than SIZE bytes; SIZE may end\n"
     "in k, M, G or T (powers of 1024): 10k, 5M",
     false, kLargerThan},
    {'\0', "smaller-than", kRequired, "SIZE", ValueKind::Number, nullptr,
     "only files smaller than SIZE bytes", false, kSmallerThan},
    {'\0', "newer-than", kRequired, "WHEN", ValueKind::Number, nullptr,
     "only files modified after WHEN: an age (3d, 12h,\n"
     "30m, 90s, 2w) or a local date and time\n"
     "(2026-12-01, 2026-12-01T10:00)",
     false, kNewerThan},
    {'\0', "older-than", kRequired, "WHEN", ValueKind::Number, nullptr,
     "only files modified before WHEN", false, kOlderThan},
    {'\0', "files", kNone, nullptr, ValueKind::None, nullptr,
     "list the files the MASK and filters pick, without\n"
     "reading them; no TEXT is given: FOLDER [MASK]",
     false, kNamesOnly},
    {'j', "threads", kRequired, "N", ValueKind::Number, nullptr,
     "scan with N threads (default: one per core);\n"
     "the output is the same for any N",
     false, 'j'},
    {'l', "files-with-matches", kNone, nullptr, ValueKind::None, nullptr,
     "print only the file entries", false, 'l'},
    {'q', "quiet", kNone, nullptr, ValueKind::None, nullptr,
     "print nothing, not even the counters; the exit\n"
     "status tells, and the run ends at the first hit",
     false, 'q'},
    {'\0', "vimgrep", kNone, nullptr, ValueKind::None, nullptr,
     "print PATH:LINE:COLUMN:TEXT for each matching line\n"
     "(COLUMN: byte of the first occurrence, from 1)",
     false, kVimgrep},
    {'\0', "json", kNone, nullptr, ValueKind::None, nullptr,
     "print JSON lines as ripgrep's --json does: a\n"
     "begin, match, context and end message per file,\n"
     "a summary last; paths and lines as {\"text\":...},\n"
     "or {\"bytes\":BASE64} when not UTF-8",
     false, kJson},
    {'\0', "count", kNone, nullptr, ValueKind::None, nullptr,
     "print PATH:N for each file with N matching lines", false, kCount},
    {'A', "after-context", kRequired, "N", ValueKind::Number, nullptr,
     "print N lines after each matching line", false, 'A'},
    {'B', "before-context", kRequired, "N", ValueKind::Number, nullptr,
     "print N lines before each matching line", false, 'B'},
    {'C', "context", kRequired, "N", ValueKind::Number, nullptr,
     "print N lines before and after each matching\n"
     "line; those lines show as '%6d- line', a line\n"
     "'--' parts groups that do not touch; ignored\n"
     "with -l, -q, --vimgrep and --count",
     false, 'C'},
    {'0', "null", kNone, nullptr, ValueKind::None, nullptr,
     "end every entry with a NUL byte, not a newline", false, '0'},
    {'r', "replace", kRequired, "TEXT", ValueKind::Text, nullptr,
     "print each matching line as it would be with every\n"
     "hit replaced by TEXT (with -E, $1, ${1} and\n"
     "${name} stand for the match's groups, $0 for the\n"
     "whole match, $$ for a $); nothing is written",
     false, 'r'},
    {'\0', "write", kNone, nullptr, ValueKind::None, nullptr,
     "with -r: write the replace into the files, each\n"
     "checked to be as the search found it, and print\n"
     "one line per file written or skipped; the files as\n"
     "they were are kept for --undo",
     false, kWrite},
    {'\0', "undo", kOptional, "ID", ValueKind::Number, nullptr,
     "undo the last replace written (or replace ID,\n"
     "also given as the next word): each file that still\n"
     "holds what it wrote gets back what it held; one\n"
     "line per file",
     false, kUndo},
    {'\0', "undo-list", kNone, nullptr, ValueKind::None, nullptr,
     "list the replaces that can be undone", false, kUndoList},
    {'\0', "color", kOptional, "WHEN", ValueKind::Choice, "auto always never",
     "highlight file entries and found text; WHEN is\n"
     "auto (default: on a terminal, unless NO_COLOR is\n"
     "set), always or never",
     false, kColor},
    {'\0', "help", kNone, nullptr, ValueKind::None, nullptr, "show this help and exit", false,
     kHelp},
    {'\0', "version", kNone, nullptr, ValueKind::None, nullptr, "show the version and exit", false,
     kVersion},
    {'\0', "print-completion", kRequired, "SHELL", ValueKind::Choice, "bash zsh fish",
     "print the completion script of SHELL and exit", true, kPrintCompletion},
};

// Where the descriptions start in --help.
constexpr std::size_t kDescriptionColumn = 28;

// "  -s, --subfolders", "      --color[=WHEN]", "  -j, --threads N".
std::string OptionUsage(const OptionEntry& option) {
    // The letter part "  -j, " and the six blanks used without a letter have the same width, so
    // every long name starts in one column.
    std::string usage =
        option.letter != '\0' ? std::string("  -") + option.letter + ", " : "      ";
    usage.append("--").append(option.name);
    if (option.value == OptionValue::Required) {
        // A required value is shown after a blank, and an optional one as [=NAME], the only form
        // getopt_long accepts for it: "  -j, --threads N", "      --undo[=ID]".
        usage.append(" ").append(option.valueName);
    } else if (option.value == OptionValue::Optional) {
        usage.append("[=").append(option.valueName).append("]");
    }
    return usage;
}

} // namespace

std::span<const OptionEntry> OptionTable() {
    // The array is a namespace constant, so the span stays valid for the whole run.
    return kOptionTable;
}

void PrintUsage(std::FILE* to) {
    std::string text = "Usage: lineseek-cli [OPTION]... FOLDER TEXT [MASK]\n"
                       "  or:  lineseek-cli --files [OPTION]... FOLDER [MASK]\n"
                       "Find TEXT in the files of FOLDER whose names match MASK (default '*';\n"
                       "'*' any run of characters, '?' one character, letters in either case;\n"
                       "several masks separated by ';', a mask starting with '!' leaves names "
                       "out:\n"
                       "'*.c;*.h', '*;!*.min.js').\n"
                       "Prints each file that holds TEXT, followed by its matching lines as\n"
                       "'%6d: line'; then the counters to standard error.\n"
                       "\n";
    for (const OptionEntry& option : kOptionTable) {
        // Hidden rows such as --print-completion are parsed but not listed here.
        if (option.hidden) {
            continue;
        }
        std::string usage = OptionUsage(option);
        // The usage is padded to column 28 with at least two blanks: "  -l, --files-with-matches"
        // (26 characters) gets two and "  -s, --subfolders" (18) gets ten. A usage of 27
        // characters or more pushes its description past the column rather than touching it.
        usage.resize(std::max(usage.size() + 2, kDescriptionColumn), ' ');
        text.append(usage);
        const std::string_view description = option.description;
        std::size_t start = 0;
        for (std::size_t end; (end = description.find('\n', start)) != std::string_view::npos;
             start = end + 1) {
            // Each description line is copied with its '\n' and then followed by 28 blanks, so the
            // next line starts under the first; the last line gets the closing newline after the
            // loop.
            text.append(description.substr(start, end + 1 - start)).append(kDescriptionColumn, ' ');
        }
        text.append(description.substr(start)).append("\n");
    }
    text.append("\n"
                "Exit status: 0 some file found, 1 none, 2 an error (bad argument, missing\n"
                "folder, unreadable file, output that cannot be written, a file a replace\n"
                "skipped or undo left).\n"
                "Usage with --undo: lineseek-cli --undo [ID] | --undo-list\n");
    // The whole help is built first and then written in one call.
    std::fputs(text.c_str(), to);
}

namespace {

// getopt's short options: ':' first, so that a missing value is told apart, then each letter,
// followed by ':' when it takes a value.
std::string ShortOptions() {
    // A leading ':' makes getopt return ':' instead of '?' for a missing value. With this table
    // the result is ":scwEUj:lqA:B:C:0r:".
    std::string letters = ":";
    for (const OptionEntry& option : kOptionTable) {
        if (option.letter != '\0') {
            letters += option.letter;
            letters.append(option.value == OptionValue::Required   ? ":"
                           : option.value == OptionValue::Optional ? "::"
                                                                   : "");
        }
    }
    return letters;
}

std::vector<option> LongOptions() {
    std::vector<option> options;
    for (const OptionEntry& option : kOptionTable) {
        // flag is null, so getopt_long returns the row's id for the long form. Hidden rows are
        // included, so --print-completion parses.
        options.push_back({option.name,
                           option.value == OptionValue::Required   ? required_argument
                           : option.value == OptionValue::Optional ? optional_argument
                                                                   : no_argument,
                           nullptr, option.id});
    }
    // getopt_long stops at a row of zeros.
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

bool StartsWithTwoDashes(const char* element) {
    return std::strncmp(element, "--", 2) == 0;
}

// Why getopt refused an option (it returned '?' or ':'), naming the option as the user wrote
// it: a long option as it stood ("--nope", "--quiet=x"), a short one by its letter, also
// inside a cluster ("-d" of "-dash", where getopt has not yet stepped past the element).
std::string Refusal(char** argv, const std::string& shortOptions, int refused, int letter) {
    // When getopt has stepped past the refused word, this is that word as typed. Inside a cluster
    // it is an earlier word, which is why short options are named by their letter below, and
    // element is used only for words starting with "--" or for an unknown long option.
    const char* element = argv[optind - 1];
    if (refused == ':') {
        // For a missing value, "--threads" at the end is named whole, while "-j" is rebuilt from
        // its letter.
        return std::string("option requires an argument: ")
            .append(StartsWithTwoDashes(element) ? std::string(element)
                                                 : std::string("-") + static_cast<char>(letter));
    }
    // optopt is set to 0 before each getopt_long call, so 0 means getopt named no letter: an
    // unknown long option, shown as written, e.g. "--nope".
    if (letter == 0) {
        return std::string("unknown option: ") + element;
    }
    // A letter getopt knows, or a long-only option, was refused: a long option given a
    // value it does not take.
    if (letter > 255 || shortOptions.find(static_cast<char>(letter), 1) != std::string::npos) {
        // find starts at 1 to skip the leading ':'. For "--quiet=x", optopt is 'q', which is in
        // the list, so the message is "option takes no argument: --quiet=x"; for "--help=x",
        // optopt is kHelp, which is above 255.
        return std::string("option takes no argument: ") + element;
    }
    // This is a letter not in the table, such as the 'd' of "-dash".
    return std::string("unknown option: -") + static_cast<char>(letter);
}

// The N of -A, -B or -C: a whole number of lines. Larger than any file has lines, it is
// taken as that.
bool ContextLength(const char* text, std::size_t& lines) {
    // kMost, 2^40 lines, is the cap that any larger count is cut to.
    constexpr unsigned long long kMost = 1ull << 40;
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(text, &end, 10);
    // strtoull itself would accept leading blanks and a sign, turning "-1" into a huge count, so
    // those first characters are refused. An errno other than ERANGE, an empty number or trailing
    // text ("3x") also fails.
    if (end == text || *end != '\0' || (errno != 0 && errno != ERANGE) || text[0] == '-' ||
        text[0] == '+' || text[0] == ' ') {
        return false;
    }
    // An overflowing count such as "99999999999999999999999" sets ERANGE and becomes kMost, as
    // does any count above kMost; "7" stays 7.
    lines = static_cast<std::size_t>(errno == ERANGE ? kMost : std::min(n, kMost));
    return true;
}

} // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
    const std::string shortOptions = ShortOptions();
    const std::vector<option> longOptions = LongOptions();
    CommandLine line;
    // MASK defaults to '*'; a MASK operand replaces it after the loop.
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
    bool json = false;
    bool count = false;
    // These are kept apart until the end so that an unset -A or -B can take -C's value, whatever
    // order the options came in.
    std::optional<std::size_t> after;
    std::optional<std::size_t> before;
    std::optional<std::size_t> around;
    bool undo = false;
    bool undoList = false;
    const char* undoId = nullptr;
    // getopt prints nothing itself; every refusal is reported through Refusal.
    opterr = 0;
    for (;;) {
        // optopt is reset each time so Refusal can tell an unknown long option, for which getopt
        // leaves it 0, from a refused letter.
        optopt = 0;
        const int c = ::getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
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
            // The first character must be a digit, which refuses " 4", "+4" and "-4". "0x10" stops
            // at 'x' and fails the end check, and "0" and "257" fail the range.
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
        case kJson:
            json = true;
            break;
        case kCount:
            count = true;
            break;
        case '0':
            line.nullEnds = true;
            break;
        case 'A':
        case 'B':
        case 'C': {
            // Each of -A, -B and -C is stored on its own and merged after the loop, so "-A 2 -C 5"
            // and "-C 5 -A 2" both give 5 lines before and 2 after.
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
            // A bare --color has no optarg and means auto.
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
            // Each --exclude adds one glob, in the order given.
            line.request.excludes.emplace_back(optarg);
            break;
        case kGitignore:
            line.request.ignoreFiles = true;
            break;
        case kSkipBinary:
            line.request.skipBinary = true;
            break;
        case kFolder:
            if (*optarg == '\0') {
                return fail("the DIR of --folder is empty");
            }
            line.request.moreFolders.emplace_back(optarg);
            break;
        case kLargerThan:
        case kSmallerThan: {
            std::string why;
            // On failure ParseFileSize leaves its reason in why, which is reported after the
            // option's name. If the option is given twice, the later value wins.
            const std::optional<std::int64_t> size = lineseek::ParseFileSize(optarg, why);
            if (!size) {
                return fail(std::string(c == kLargerThan ? "--larger-than: " : "--smaller-than: ")
                                .append(why));
            }
            (c == kLargerThan ? line.request.limits.largerThan : line.request.limits.smallerThan) =
                size;
            break;
        }
        case kNewerThan:
        case kOlderThan: {
            std::string why;
            // The current time is taken at this option, so an age such as 3d counts back from the
            // moment of parsing.
            const std::optional<std::int64_t> when =
                lineseek::ParseFileTime(optarg, lineseek::NowForFileTimes(), why);
            if (!when) {
                return fail(
                    std::string(c == kNewerThan ? "--newer-than: " : "--older-than: ").append(why));
            }
            (c == kNewerThan ? line.request.limits.newerThan : line.request.limits.olderThan) =
                when;
            break;
        }
        case kNamesOnly:
            line.request.namesOnly = true;
            break;
        case kAllWords:
            line.request.allWords = true;
            break;
        case 'U':
            line.request.acrossLines = true;
            break;
        case 'r':
            line.replacement = optarg;
            break;
        case kWrite:
            line.write = true;
            break;
        case kUndo:
            undo = true;
            // optarg is set only for --undo=ID. "--undo 7" leaves it null and leaves 7 as an
            // operand, which is taken after the loop.
            undoId = optarg;
            break;
        case kUndoList:
            undoList = true;
            break;
        // --help, --version and --print-completion end parsing at once. Options after them are not
        // checked, but a bad option before them has already failed.
        case kHelp:
            line.action = Action::Help;
            return line;
        case kVersion:
            line.action = Action::Version;
            return line;
        case kPrintCompletion: {
            const std::string_view shell = optarg;
            if (shell != "bash" && shell != "zsh" && shell != "fish") {
                return fail(std::string("--print-completion takes bash, zsh or fish, not '")
                                .append(shell)
                                .append("'"));
            }
            line.action = Action::PrintCompletion;
            line.completionShell = shell;
            return line;
        }
        default: // ':' or '?'
            // c is ':' for a missing value, or '?' for an unknown option or a value given to an
            // option that takes none. optopt names the letter when getopt knows one.
            return fail(Refusal(argv, shortOptions, c, optopt));
        }
    }
    // Undo mode takes no search operands and skips every search check below.
    if (undo || undoList) {
        if (undo && undoList) {
            return fail("--undo and --undo-list cannot go together");
        }
        // The ID may follow --undo as the next argument too.
        const int operands = argc - optind;
        // The next word becomes the ID only when --undo had no value attached and that word is the
        // only operand; "--undo 7 x" fails for taking operands.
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
            // The first character must be 1 to 9, which refuses "0", "012", signs and blanks. The
            // 999999999 ceiling keeps the value within an int.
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
    // These checks read only the flags the loop gathered, so they hold whatever order the options
    // came in.
    if (line.write && !line.replacement) {
        return fail("--write needs the replacement: -r TEXT");
    }
    if (line.write && (filesOnly || vimgrep || after || before || around)) {
        return fail("--write prints what it wrote: it cannot go with --files-with-matches, "
                    "--vimgrep or context lines");
    }
    if (line.replacement &&
        (line.request.namesOnly || line.request.allWords || line.request.acrossLines)) {
        return fail("-r replaces the matches of one text or pattern on a line: it cannot go with "
                    "--files, --all-words or --multiline");
    }
    if (line.replacement && (json || count)) {
        return fail("-r prints or writes the lines replaced: it cannot go with --json or --count");
    }
    // One output format at most; quiet prints nothing, whatever else was asked (as grep -q
    // does).
    const std::pair<bool, const char*> formats[] = {{filesOnly, "--files-with-matches"},
                                                    {vimgrep, "--vimgrep"},
                                                    {json, "--json"},
                                                    {count, "--count"}};
    // The formats are checked in the array's order, so "--count -l" fails as "--files-with-matches
    // and --count cannot go together". -q is left out of the array because it may join any of
    // them.
    const char* asked = nullptr;
    for (const auto& [given, name] : formats) {
        if (!given) {
            continue;
        }
        if (asked != nullptr) {
            return fail(
                std::string(asked).append(" and ").append(name).append(" cannot go together"));
        }
        asked = name;
    }
    line.quiet = quiet;
    // --write comes first, so a write run prints no search output even with -q. After it, -q
    // overrides the one format allowed, and with no format the entries are printed.
    line.format = line.write  ? OutputFormat::None
                  : quiet     ? OutputFormat::Quiet
                  : filesOnly ? OutputFormat::FilesOnly
                  : vimgrep   ? OutputFormat::Vimgrep
                  : json      ? OutputFormat::Json
                  : count     ? OutputFormat::Count
                              : OutputFormat::Entries;
    // Context is kept only for the entries and JSON outputs; other formats drop -A, -B and -C, as
    // --help says of -C.
    if ((line.format == OutputFormat::Entries || line.format == OutputFormat::Json) &&
        (after || before || around)) {
        // A missing side takes -C's value, else 0: "-C 3 -A 1" gives 3 before and 1 after, and "-B
        // 2" alone gives 2 before and 0 after.
        line.context =
            ContextSpan{before.value_or(around.value_or(0)), after.value_or(around.value_or(0))};
    }

    // getopt_long has gathered the operands at the end of argv, from optind on.
    const int operands = argc - optind;
    // With --files no TEXT is given: FOLDER [MASK].
    const int texts = line.request.namesOnly ? 0 : 1;
    // A search takes FOLDER TEXT [MASK], two or three operands; --files takes FOLDER [MASK], one
    // or two.
    if (operands < 1 + texts) {
        return fail(texts == 0 ? "a FOLDER is needed" : "a FOLDER and a TEXT are needed");
    }
    if (operands > 2 + texts) {
        return fail("too many arguments");
    }
    line.request.folder = argv[optind];
    if (texts == 1) {
        line.request.text = argv[optind + 1];
    }
    if (operands == 2 + texts) {
        // MASK is the last operand: argv[optind + 2] in a search and argv[optind + 1] with
        // --files.
        line.request.mask = argv[optind + 1 + texts];
    }
    // Empty operands are caught after the counts because "" still counts as an operand.
    if (line.request.folder.empty()) {
        return fail("the FOLDER is empty");
    }
    if (texts == 1 && line.request.text.empty()) {
        return fail("the TEXT to find is empty");
    }
    if (line.request.acrossLines && !line.request.regex) {
        return fail("--multiline needs --regex: it makes a pattern match across lines");
    }
    if (line.request.acrossLines && line.request.allWords) {
        return fail("--multiline and --all-words cannot go together");
    }
    if (texts == 1 && line.request.allWords) {
        // ParseTerms runs only to check the words; its result is dropped, and its BadTerms message
        // is reported after "--all-words: ".
        try {
            (void)lineseek::ParseTerms(line.request.text);
        } catch (const lineseek::BadTerms& e) {
            return fail(std::string("--all-words: ").append(e.what()));
        }
    }
    // A file's size must lie strictly between the two limits, so they must differ by at least 2:
    // "--larger-than 10 --smaller-than 12" leaves 11, while 10 and 11 leave nothing.
    if (line.request.limits.largerThan && line.request.limits.smallerThan &&
        *line.request.limits.smallerThan - *line.request.limits.largerThan <= 1) {
        return fail("no file is both larger than the --larger-than SIZE and smaller than the "
                    "--smaller-than SIZE");
    }
    // This is checked last, on the given MASK or on the default '*'.
    if (lineseek::IsBlankMask(line.request.mask)) {
        return fail("the MASK is empty");
    }
    return line;
}

} // namespace lineseek::cli

#pragma once

// The command line of lineseek-cli: what a run asks for, or why it cannot run.

#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "search/scan/ScanOptions.h"
#include "search/scan/SearchState.h"

namespace lineseek::cli {

// What goes to standard output.
enum class OutputFormat {
    Entries,   // the file and match entries, as the results list holds them
    FilesOnly, // the file entries only (-l)
    Vimgrep,   // PATH:LINE:COLUMN:TEXT, one per matching line, no file entries
    Quiet,     // nothing; the run ends at the first hit (-q)
    None,      // no entries, only what could not be read (--write, which tells what it wrote)
    Json,      // JSON lines in the messages of ripgrep's --json (search/export/ResultFormats)
    Count,     // PATH:N, the number of matching lines of each file that has any
};

enum class ColorWhen { Auto, Always, Never };

// Search (and with -r print or write the replace); undo a replace; list the replaces kept.
enum class Action { Search, Undo, UndoList, Help, Version, PrintCompletion };

// What an option takes after it.
enum class OptionValue { None, Required, Optional };

// What kind of value an option takes, for the shells' completions.
enum class ValueKind {
    None,   // no value
    Number, // a whole number: nothing to offer
    Text,   // the user's own text: nothing to offer
    Path,   // a glob, often a file or folder name: the file names are offered
    Choice, // one of OptionEntry::choices
};

// One option of the command line. The table of them is the one source of getopt's options,
// the --help text and the shells' completions, so none of them can name an option the others
// do not know.
struct OptionEntry {
    char letter;             // the short option, or '\0' for a long one only
    const char* name;        // the long option, without "--"
    OptionValue value;       // what follows it
    const char* valueName;   // how --help names the value ("N", "GLOB"), or nullptr
    ValueKind kind;          // what the completions offer for the value
    const char* choices;     // the values of a Choice, separated by blanks, or nullptr
    const char* description; // the text --help gives, its lines separated by '\n'
    bool hidden;             // for the build (--print-completion): not in --help
    int id;                  // what getopt returns for it: the letter, or a number above 255
};

// Every option, in the order --help lists them.
std::span<const OptionEntry> OptionTable();

struct CommandLine {
    Action action = Action::Search;
    SearchRequest request;
    unsigned threads = 0; // 0: one per core
    OutputFormat format = OutputFormat::Entries;
    ColorWhen color = ColorWhen::Auto;
    bool nullEnds = false; // entries end with NUL instead of a newline
    // Lines around each matching line (-A, -B, -C); none with -l, -q, --vimgrep or --count, which
    // print no lines around hits (grep ignores context with -l and -q too).
    // Unset when none of -A, -B, -C was given; set with 0 lines, groups are still parted.
    std::optional<ContextSpan> context;
    // -r, --replace: what each hit becomes; printed, or with --write written.
    std::optional<std::string> replacement;
    bool write = false;
    bool quiet = false; // -q: with --write, no line per file and no counters
    // --undo ID; unset: the newest replace not undone yet.
    std::optional<int> undoId;
    // The shell whose completion script --print-completion asks for.
    std::string completionShell;
    // Set when the command line is bad: the message, without the program's name.
    std::string error;
};

// Reads argv (getopt's conventions: options and operands in any order, "--" ends the
// options). A bad option is named as it stood on the command line ("-d" for the unknown
// letter of "-dash").
CommandLine ParseCommandLine(int argc, char** argv);

// The --help text.
void PrintUsage(std::FILE* to);

} // namespace lineseek::cli

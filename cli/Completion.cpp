// The shells' completion scripts, written from the option table (cli/Options): the options
// with their descriptions, the values of those that take one, and a folder for FOLDER.

#include "cli/Completion.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"

namespace lineseek::cli {

namespace {

// The pieces one after another. Texts are built by appending: GCC 12 takes `"literal" +
// std::string` for an overlapping copy and warns (-Wrestrict) in optimised builds.
std::string Cat(std::initializer_list<std::string_view> pieces) {
    // Pieces are appended in the order listed, so Cat({"--", name}) gives "--threads" for the
    // threads option, and an empty piece adds nothing.
    std::string text;
    for (const std::string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

std::vector<OptionEntry> ShownOptions() {
    std::vector<OptionEntry> shown;
    // Goes through the whole table in row order and skips hidden rows, so the scripts list options
    // in the order --help prints them and never offer --print-completion, which still parses.
    for (const OptionEntry& option : OptionTable()) {
        if (!option.hidden) {
            shown.push_back(option);
        }
    }
    return shown;
}

// What a shell shows beside an option: its description on one line, up to the first
// parenthesis or semicolon ("scan with N threads", not the details after it).
std::string Summary(const char* description) {
    std::string line = description;
    for (char& c : line) {
        if (c == '\n') {
            c = ' ';
        }
    }
    // Newlines become spaces first, so a parenthesis that opens a new description line, as in
    // --exclude's "(repeatable)", is still found as " (". Each find gives npos when its text is
    // absent, so min takes the earlier of the two cuts, and with neither, substr keeps the whole
    // line: "print only the file entries" stays whole.
    return line.substr(0, std::min(line.find(" ("), line.find(';')));
}

// TEXT inside single quotes, for bash, zsh and fish alike.
std::string SingleQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // A single quote cannot stand inside single quotes, so each one closes the quoting, adds
        // an escaped quote and reopens it: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    quoted += '\'';
    return quoted;
}

// A regular expression that matches an option word after which the next word is the value:
// a long option that needs one, or a cluster of letters whose first letter with a value is
// its last ("-j", "-sj"; not "-j4"). Without spaces, so that it needs no quotes in bash.
std::string ValueFollowsPattern() {
    std::string longs;
    std::string letters;
    for (const OptionEntry& option : OptionTable()) {
        // Only a required value can be the next word: getopt_long takes an optional value only
        // when it is attached, as in --color=always, so --color and --undo never make the next
        // word a value here.
        if (option.value != OptionValue::Required) {
            continue;
        }
        // This reads OptionTable, not ShownOptions, so a hidden option such as --print-completion
        // still takes its value from the next word when it is typed.
        longs.append(longs.empty() ? "" : "|").append(option.name);
        if (option.letter != '\0') {
            letters += option.letter;
        }
    }
    std::string pattern = Cat({"^(--(", longs, ")"});
    if (!letters.empty()) {
        // With the value letters j, A, B, C and r, the first branch matches a cluster that starts
        // with a letter taking no value, has no value letter in between and ends in one ("-sj").
        // The second matches a lone value letter ("-j"). "-j4" matches neither because its value
        // is attached, and "-sjs" matches neither because j takes the rest as its value.
        pattern += Cat({"|-[^-", letters, "][^", letters, "]*[", letters, "]|-[", letters, "]"});
    }
    pattern += ")$";
    return pattern;
}

std::string BashScript() {
    std::string words;
    std::string valueCases;
    std::string splitCases;
    for (const OptionEntry& option : ShownOptions()) {
        if (option.letter != '\0') {
            // words is the list compgen offers after a '-': each letter as -x, then the long name,
            // separated by single blanks.
            words.append(words.empty() ? "-" : " -").push_back(option.letter);
        }
        words.append(words.empty() ? "--" : " --").append(option.name);
        if (option.value == OptionValue::None) {
            continue;
        }
        // names is a bash case pattern holding both forms of the option, such as
        // "--after-context|-A".
        std::string names = Cat({"--", option.name});
        if (option.letter != '\0') {
            names.append("|-").push_back(option.letter);
        }
        if (option.kind == ValueKind::Number || option.kind == ValueKind::Text) {
            // Such an option gets no arm, so the script's case matches nothing and returns,
            // offering no words instead of falling through to folder completion.
            continue; // nothing to offer
        }
        const std::string offer =
            option.kind == ValueKind::Path
                ? std::string("_filedir")
                : Cat({"COMPREPLY=($(compgen -W ", SingleQuoted(option.choices), " -- \"$cur\"))"});
        // _init_completion -s splits only --name=VALUE, so the split arm is keyed on the long name
        // and also covers optional values such as --color=. The next-word arm below takes only
        // required values, under both forms.
        splitCases += Cat({"            --", option.name, ") ", offer, " ;;\n"});
        if (option.value == OptionValue::Required) {
            valueCases += Cat({"            ", names, ") ", offer, " ;;\n"});
        }
    }
    // Each piece below is one literal written across lines, not a list missing its commas.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    return Cat(
        {"# bash completion for lineseek-cli (made by lineseek-cli --print-completion bash)\n"
         "\n"
         "_lineseek_cli()\n"
         "{\n"
         "    local cur prev words cword split\n"
         "    _init_completion -s || return\n"
         "\n"
         "    # A value given as --option=VALUE.\n"
         "    if [[ $split == true ]]; then\n"
         "        case $prev in\n",
         splitCases,
         "        esac\n"
         "        return\n"
         "    fi\n"
         "\n"
         "    # The operands before the cursor, and whether options may still come; an\n"
         "    # option's value in the next word is neither.\n"
         "    local i operands=0 options=true\n"
         "    for ((i = 1; i < cword; i++)); do\n"
         "        if [[ $options == true && ${words[i]} == -- ]]; then\n"
         "            options=false\n"
         "        elif [[ $options == true && ${words[i]} == -?* ]]; then\n"
         "            if [[ ${words[i]} =~ ",
         ValueFollowsPattern(),
         " ]]; then\n"
         "                i=$((i + 1))\n"
         "            fi\n"
         "        else\n"
         "            operands=$((operands + 1))\n"
         "        fi\n"
         "    done\n"
         "\n"
         "    # The value of the option before the cursor.\n"
         "    if [[ $options == true && $prev =~ ",
         ValueFollowsPattern(),
         " ]]; then\n"
         "        case $prev in\n",
         valueCases,
         "        esac\n"
         "        return\n"
         "    fi\n"
         "\n"
         "    if [[ $options == true && $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W ",
         SingleQuoted(words),
         " -- \"$cur\"))\n"
         "        return\n"
         "    fi\n"
         "    # FOLDER first; TEXT and MASK are the user's own.\n"
         "    if ((operands == 0)); then\n"
         "        _filedir -d\n"
         "    fi\n"
         "} &&\n"
         "    complete -F _lineseek_cli lineseek-cli\n"});
    // NOLINTEND(bugprone-suspicious-missing-comma)
}

// An option's description for zsh's _arguments, inside [...].
std::string ZshDescription(const char* description) {
    std::string escaped;
    // _arguments gives '[', ']', ':' and '\' their own meaning inside an option spec, so each is
    // escaped with a backslash: "a:b" becomes "a\:b".
    for (const char c : Summary(description)) {
        if (c == '[' || c == ']' || c == ':' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

std::string ZshScript() {
    std::string options;
    for (const OptionEntry& option : ShownOptions()) {
        const std::string description = Cat({"[", ZshDescription(option.description), "]"});
        std::string value;
        if (option.value != OptionValue::None) {
            // This is the action after the value's name: _files for a path, the listed choices in
            // parentheses for a choice, and a single blank for a number or text, which shows the
            // value's name but completes nothing.
            const std::string action = option.kind == ValueKind::Path ? std::string("_files")
                                       : option.kind == ValueKind::Choice
                                           ? Cat({"(", option.choices, ")"})
                                           : std::string(" ");
            // One colon marks a required value and two mark an optional one: --threads gets ":N: "
            // and --color gets "::WHEN:(auto always never)".
            value = Cat({option.value == OptionValue::Optional ? "::" : ":", option.valueName, ":",
                         action});
        }
        // For _arguments, "=" takes the value after '=' or as the next word, while "=-" takes it
        // only after '='. This matches how getopt_long reads required and optional values.
        const std::string_view longSuffix = option.value == OptionValue::Required   ? "="
                                            : option.value == OptionValue::Optional ? "=-"
                                                                                    : "";
        std::string line;
        const bool repeatable = option.kind == ValueKind::Path;
        // --help and --version end the command line.
        const bool alone =
            std::string_view(option.name) == "help" || std::string_view(option.name) == "version";
        if (option.letter != '\0') {
            const std::string letter(1, option.letter);
            // The quoted exclusion list keeps zsh from offering one form once the other is used.
            // The unquoted braces expand into two specs that share one description, and '+' after
            // the letter lets the value follow it in the same word, as in -j4. The threads row
            // gives '(-j --threads)'{-j+,--threads=}'[scan with N threads]:N: '.
            line = Cat({SingleQuoted(Cat({"(-", letter, " --", option.name, ")"})), "{-", letter,
                        option.value == OptionValue::Required ? "+" : "", ",--", option.name,
                        longSuffix, "}", SingleQuoted(Cat({description, value}))});
        } else {
            // "(- *)" bars all options and operands after --help or --version; "*" lets --exclude
            // and --folder, the path options without a letter, be offered again.
            const std::string_view prefix = alone ? "(- *)" : repeatable ? "*" : "";
            line = SingleQuoted(Cat({prefix, "--", option.name, longSuffix, description, value}));
        }
        options.append("    ").append(line).append(" \\\n");
    }
    // -s lets single letters cluster and -S makes "--" end the options. The numbered specs
    // complete FOLDER with directories and offer nothing for TEXT or the optional MASK.
    return Cat({"#compdef lineseek-cli\n"
                "# zsh completion for lineseek-cli (made by lineseek-cli --print-completion zsh)\n"
                "\n"
                "_arguments -s -S \\\n",
                options,
                "    '1:FOLDER:_directories' \\\n"
                "    '2:TEXT: ' \\\n"
                "    '3::MASK: '\n"});
}

std::string FishScript() {
    std::string lines;
    for (const OptionEntry& option : ShownOptions()) {
        std::string line = "complete -c lineseek-cli";
        if (option.letter != '\0') {
            line.append(" -s ").push_back(option.letter);
        }
        line.append(" -l ").append(option.name);
        if (option.value == OptionValue::Required) {
            // -r requires a value and -F still offers files for it; -x requires a value and offers
            // no files, leaving only the -a words if there are any.
            line.append(option.kind == ValueKind::Path ? " -r -F" : " -x");
        }
        if (option.kind == ValueKind::Choice) {
            line.append(" -a ").append(SingleQuoted(option.choices));
        }
        line.append(" -d ").append(SingleQuoted(Summary(option.description)));
        lines.append(line).append("\n");
    }
    // File completion is switched off for the whole command. Directories are offered only when the
    // function finds no operand before the cursor and the word at the cursor is no option, or
    // follows "--". While counting operands, it skips each value that the shared pattern ties to
    // the word before it.
    return Cat(
        {"# fish completion for lineseek-cli (made by lineseek-cli --print-completion fish)\n"
         "\n"
         "# Whether the word at the cursor is FOLDER: no operand before it, and not an option.\n"
         "# An option's value in the next word is no operand.\n"
         "function __lineseek_cli_wants_folder\n"
         "    set -l words (commandline -opc)\n"
         "    set -e words[1]\n"
         "    set -l options yes\n"
         "    while set -q words[1]\n"
         "        set -l word $words[1]\n"
         "        set -e words[1]\n"
         "        if test $options = yes; and test \"$word\" = --\n"
         "            set options no\n"
         "        else if test $options = yes; and string match -qr -- '^-.' $word\n"
         "            if string match -qr -- ",
         SingleQuoted(ValueFollowsPattern()),
         " $word\n"
         "                set -e words[1]\n"
         "            end\n"
         "        else\n"
         "            return 1\n"
         "        end\n"
         "    end\n"
         "    test $options = no; or not string match -q -- '-*' (commandline -ct)\n"
         "end\n"
         "\n"
         "# FOLDER first; TEXT and MASK are the user's own.\n"
         "complete -c lineseek-cli -f\n"
         "complete -c lineseek-cli -n __lineseek_cli_wants_folder -x"
         " -a '(__fish_complete_directories (commandline -ct))'\n",
         lines});
}

} // namespace

std::string CompletionScript(std::string_view shell) {
    // Names are matched exactly and in lower case. ParseCommandLine lets only these three through
    // --print-completion, so the empty result is left to other callers.
    if (shell == "bash") {
        return BashScript();
    }
    if (shell == "zsh") {
        return ZshScript();
    }
    if (shell == "fish") {
        return FishScript();
    }
    return {};
}

} // namespace lineseek::cli

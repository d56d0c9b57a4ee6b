#!/bin/bash
# Prints what bash offers at the end of a command line of lineseek-cli, one a line, the way an
# interactive shell gets it: bash-completion loads the completion from its folder under
# XDG_DATA_DIRS when it is first needed, and the function `complete -p` names is called on the
# line's words.
#   complete.bash BASH_COMPLETION SHARE LINE
#     BASH_COMPLETION  bash-completion's main script
#     SHARE            the folder holding bash-completion/completions/lineseek-cli
#     LINE             the command line up to the cursor
set -u
export XDG_DATA_DIRS=$2
# shellcheck disable=SC1090
source "$1"
__load_completion lineseek-cli || { echo "no completion of lineseek-cli found" >&2; exit 3; }
registered=$(complete -p lineseek-cli)
if [[ $registered != "complete -F "*" lineseek-cli" ]]; then
    echo "not a completion function: $registered" >&2
    exit 4
fi
function=${registered#complete -F }
function=${function%% *}

# The words as bash splits them with its default COMP_WORDBREAKS: at blanks, and a '=' as a word
# of its own.
COMP_LINE=$3
COMP_POINT=${#COMP_LINE}
split=${COMP_LINE//=/ = }
read -ra COMP_WORDS <<<"$split"
[[ $COMP_LINE == *[[:blank:]] || $COMP_LINE == *= ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMPREPLY=()
"$function" lineseek-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
if ((${#COMPREPLY[@]})); then
    printf '%s\n' "${COMPREPLY[@]}"
fi

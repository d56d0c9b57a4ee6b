# Prints what zsh offers at the end of a command line of lineseek-cli, one a line: the line is
# typed into an interactive zsh in a pseudo-terminal and Tab pressed, compinit having found the
# completion in fpath. compadd, the builtin every completion function ends in, is wrapped to
# print the matches it is given.
#   zsh -f complete.zsh FOLDER LINE   (FOLDER: the one holding _lineseek-cli, put first in fpath)
zmodload zsh/zpty || exit 3
zpty shell zsh -f -i
init=$(mktemp)
trap 'rm -f $init' EXIT
cat > $init <<INIT
PROMPT=
fpath=(${(q)1} \$fpath)
autoload -Uz compinit
compinit -u -D
zstyle ':completion:*' list-grouped false
zstyle ':completion:*' insert-tab false
bindkey '^I' complete-word
__mark() { print -r -- '<<mark>>' }
compprefuncs=(__mark)
comppostfuncs=(__mark exit)
compadd() {
    # Calls that only ask for matches (-O, -A, -D) add nothing to print.
    if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
        builtin compadd "\$@"
        return
    fi
    local -a hits
    builtin compadd -A hits "\$@"
    (( \$#hits )) || return 1
    print -rl -- \$hits
    builtin compadd "\$@"
}
print -r -- '<<ready>>'
INIT
zpty -w shell "source ${(q)init}"
while zpty -r shell out; do
    [[ $out == '<<ready>>'* ]] && break
done
zpty -w -n shell "$2"$'\t'
marks=0
while zpty -r shell out; do
    out=${out//$'\r'/}
    out=${out%$'\n'}
    if [[ $out == *'<<mark>>'* ]]; then
        (( ++marks == 2 )) && break
    elif (( marks == 1 )); then
        print -r -- $out
    fi
done
zpty -d shell

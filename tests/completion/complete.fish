# Prints what fish offers at the end of a command line of lineseek-cli, one a line, through
# fish's own `complete -C`; fish loads the completion from vendor_completions.d under
# XDG_DATA_DIRS, as it does for a program in PATH. A value after '=' is printed without the
# option before it, as the other shells give it.
#   fish complete.fish LINE
set -l token (string split -- ' ' $argv[1])[-1]
for offered in (complete -C $argv[1])
    set offered (string split -m1 -- \t $offered)[1]
    if string match -q -- '*=*' $token
        set offered (string split -m1 -- = $offered)[2]
    end
    echo $offered
end

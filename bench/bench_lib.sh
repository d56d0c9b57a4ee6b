# What the whole-tree benchmark scripts share: their checks of the tree and the tools, and the
# lineseek-cli they time. Sourced with `name` (the script's name, for messages) and `here`
# (the project's folder) set.

# Stops the script unless the folder exists.
need_folder() {
    [ -d "$1" ] || { echo "$name: no such folder: $1" >&2; exit 2; }
}

# Stops the script unless every named tool is on PATH.
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$name: $tool is needed" >&2; exit 2; }
    done
}

# Prints the lineseek-cli to time: $LINESEEK_CLI, or the release build's, made first.
release_cli() {
    if [ -n "${LINESEEK_CLI:-}" ]; then
        echo "$LINESEEK_CLI"
        return
    fi
    cmake --preset release -S "$here" >/dev/null
    cmake --build "$here/build/release" --target lineseek-cli -j2 >/dev/null
    echo "$here/build/release/cli/lineseek-cli"
}

# What the whole-tree benchmark scripts share: their checks of the tree and the tools, the
# lineseek-cli they time, and how they time commands. Sourced with `name` (the script's name,
# for messages) and `here` (the project's folder) set.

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

# Prints the host a figure was taken on: the CPU's model, the flags that decide how fast the
# kernel copies into a buffer (erms, fsrm) and how wide the scan's kernels are (avx2, avx512),
# and the kernel. Figures from hosts of other kinds differ by these.
tell_host() {
    local model flags
    model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
    flags=$(sed -n 's/^flags[[:space:]]*: //p' /proc/cpuinfo | head -1 | tr ' ' '\n' |
            grep -xE 'erms|fsrm|avx2|avx512f|avx512bw' | tr '\n' ' ')
    echo "host: ${model:-unknown CPU}; flags: ${flags:-none of erms fsrm avx2 avx512}; kernel: $(uname -r)"
}

# Prints what a comparison with ripgrep and grep runs on: the tree ($2) and its size, the
# lineseek-cli ($1) and the other tools' versions, the cores and the runs ($3); then a blank line.
tell_setup() {
    tell_host
    echo "tree: $2 ($(find "$2" -type f | wc -l) files)"
    echo "lineseek-cli: $1; $("$1" --version | head -1)"
    echo "$(rg --version | head -1); $(grep --version | head -1); cores: $(nproc); runs: best of $3"
    echo
}

# The set-up of a comparison with ripgrep and grep over a whole tree, from the script's
# arguments [TREE] [RUNS]: sets `tree` (default the linux-source-6.1 tree under /work/corpus),
# `runs` (default 5), `threads` ($THREADS, default the number of cores) and `cli`
# (release_cli), checks the tree and the tools, and tells what it runs on.
comparison_setup() {
    tree="${1:-/work/corpus/linux-source-6.1}"
    runs="${2:-5}"
    threads="${THREADS:-$(nproc)}"
    need_folder "$tree"
    need_tools rg grep python3
    cli="$(release_cli)"
    tell_setup "$cli" "$tree" "$runs"
}

# Runs the Python program on standard input, with its arguments, after the timing the
# benchmarks share (below), so that every script times its commands the same way.
bench_python() {
    BENCH_NAME="$name" python3 -c "$(bench_timing)
$(cat)" "$@"
}

# The shared timing, in Python:
#   run(argv)              wall and CPU (user + system) seconds of one run
#   lines(argv)            how many lines the command writes
#   best_of(commands, runs)  warms each command up once, then times the commands interleaved,
#                          one of each per round, so that a burst of load from elsewhere on the
#                          machine hits every command alike; the best wall and the best CPU time
#                          of each, as two dicts by name
# Commands run with LC_ALL=C; their output goes to a temporary file, never to /dev/null: GNU
# grep stops at the first match when its output is /dev/null.
bench_timing() {
    cat <<'PYTHON'
import os, resource, subprocess, sys, tempfile, time

NAME = os.environ.get("BENCH_NAME", "bench")
ENV = dict(os.environ, LC_ALL="C")
_OUT = tempfile.NamedTemporaryFile(prefix="bench-out.")


def run(argv):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(_OUT.name, "wb") as sink:
        code = subprocess.call(argv, stdout=sink, stderr=subprocess.DEVNULL, env=ENV)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if code not in (0, 1):  # 1: nothing found, no failure here
        sys.exit(f"{NAME}: {' '.join(argv)} exited with {code}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def lines(argv):
    with open(_OUT.name, "wb") as sink:
        subprocess.call(argv, stdout=sink, stderr=subprocess.DEVNULL, env=ENV)
    with open(_OUT.name, "rb") as f:
        return sum(1 for _ in f)


def best_of(commands, runs):
    names = list(commands)
    for n in names:
        print("    " + " ".join(commands[n]), file=sys.stderr)
        run(commands[n])  # warm-up: the page cache holds the tree afterwards
    walls = {n: [] for n in names}
    cpus = {n: [] for n in names}
    for r in range(runs):
        for n in names[r % len(names):] + names[:r % len(names)]:
            wall, cpu = run(commands[n])
            walls[n].append(wall)
            cpus[n].append(cpu)
    return {n: min(walls[n]) for n in names}, {n: min(cpus[n]) for n in names}
PYTHON
}

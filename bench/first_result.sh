#!/bin/bash
# Time to the first result on a terminal: lineseek-cli (and ripgrep and GNU grep beside it)
# writing to a pseudo-terminal, as in an interactive shell, the first hit in the first files of
# the walk. Prints, best and median of N runs, the time from starting the process to the first
# match line on the terminal, and to the end of the run.
#
#   bench/first_result.sh [TREE] [RUNS]
#
# TREE defaults to Debian's linux-source-6.1 tree under /work/corpus (the text "GNU" is in the
# first file of its walk, COPYING, and in thousands more); RUNS to 9. TEXT may name another
# text. LINESEEK_CLI may name the binary to time; otherwise the release build in build/release
# is made first. Warm page cache.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
name=first_result
. "$here/bench/bench_lib.sh"
tree="${1:-/work/corpus/linux-source-6.1}"
runs="${2:-9}"
text="${TEXT:-GNU}"

need_folder "$tree"
cli="$(release_cli)"
echo "tree: $tree; text: $text; lineseek-cli: $cli; cores: $(nproc); best of $runs"
echo

python3 - "$cli" "$tree" "$runs" "$text" <<'PYTHON'
import os, pty, select, subprocess, sys, time

cli, tree, runs, text = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
commands = {
    "lineseek-cli -j1": [cli, "-j1", "-s", "-c", tree, text],
    "lineseek-cli": [cli, "-s", "-c", tree, text],
    "rg -j1 --sort path": ["rg", "-uuu", "-j1", "--sort", "path", "-nF", text, tree],
    "rg": ["rg", "-uuu", "-nF", text, tree],
    "grep -r": ["grep", "-rnF", text, tree],
}
env = dict(os.environ, LC_ALL="C", NO_COLOR="1")


def run(argv):
    """Seconds to the first match line on the terminal (a line holding the text), and to the
    end of the run; everything written is read as it comes, as a terminal does."""
    master, slave = pty.openpty()
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=slave, stderr=slave, env=env)
    os.close(slave)
    first = None
    pending = b""
    needle = text.encode()
    while True:
        ready, _, _ = select.select([master], [], [], 30)
        if not ready:
            proc.kill()
            sys.exit(f"first_result: {argv[0]} wrote nothing for 30 s")
        try:
            chunk = os.read(master, 1 << 16)
        except OSError:  # the other side closed: the run is over
            break
        if not chunk:
            break
        if first is None:
            pending += chunk
            lines = pending.split(b"\n")
            if any(needle in line for line in lines[:-1]):
                first = time.perf_counter() - start
            pending = lines[-1]
    proc.wait()
    end = time.perf_counter() - start
    os.close(master)
    return first if first is not None else float("nan"), end


names = list(commands)
for n in names:
    run(commands[n])
firsts = {n: [] for n in names}
ends = {n: [] for n in names}
for r in range(runs):
    order = names[r % len(names):] + names[:r % len(names)]
    for n in order:
        f, e = run(commands[n])
        firsts[n].append(f)
        ends[n].append(e)
print(f"{'command':<22}{'first ms':>10}{'median':>9}{'end ms':>10}")
for n in names:
    f = sorted(firsts[n])
    print(f"{n:<22}{f[0] * 1000:>10.1f}{f[len(f) // 2] * 1000:>9.1f}{min(ends[n]) * 1000:>10.1f}")
print()
print("first: from starting the process to the first match line read from the terminal;")
print("end: to the end of the run. Goal for lineseek-cli: first < 50 ms.")
PYTHON

#!/bin/bash
# Warm page cache: lineseek-cli beside the floor of plain system calls (walk_read_floor: walk,
# open, read each file once into one buffer, close; nothing searched) and beside ripgrep,
# runs alternating, best of N. The floor is also read 16 bytes past a page, to show what an
# unaligned destination costs on this host.
#
#   bench/floor_bench.sh [TREE] [RUNS]
#
# TREE defaults to Debian's linux-source-6.1 tree under /work/corpus; RUNS to 7.
# LINESEEK_CLI may name the binary to time; otherwise the release build in build/release is
# made (or brought up to date) first, with walk_read_floor. RING=N adds the floor read through
# io_uring, N files at once.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
name=floor_bench
. "$here/bench/bench_lib.sh"
tree="${1:-/work/corpus/linux-source-6.1}"
runs="${2:-7}"

need_folder "$tree"
need_tools rg python3

cmake --preset release -S "$here" >/dev/null
cmake --build "$here/build/release" --target walk_read_floor lineseek-cli -j2 >/dev/null
floor="$here/build/release/bench/walk_read_floor"
cli="${LINESEEK_CLI:-$here/build/release/cli/lineseek-cli}"

tell_host
echo "tree: $tree; lineseek-cli: $cli; $(rg --version | sed -n 1p); cores: $(nproc)"
echo "runs: best of $runs, alternating; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

python3 - "$cli" "$floor" "$tree" "$runs" "${RING:-}" <<'PYTHON'
import os, resource, subprocess, sys, time

cli, floor, tree, runs, ring = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
env = dict(os.environ, LC_ALL="C")
text = "PM_RESUME"
commands = {
    "floor": [floor, "--short", tree],
    "floor0": [floor, tree],
    "floor+16": [floor, "--short", "--offset", "16", tree],
    "ls -j1": [cli, "-j1", "-s", "-c", tree, text],
    "ls": [cli, "-s", "-c", tree, text],
    "rg -j1": ["rg", "-uuu", "-j1", "--sort", "path", "-nF", text, tree],
    "rg": ["rg", "-uuu", "-nF", text, tree],
}
if ring:
    commands["floor ring"] = [floor, "--short", "--ring", ring, tree]
notes = {
    "floor": "walk, one read per file (to a short read), nothing searched",
    "floor0": "the same, read to a zero-byte read",
    "floor+16": "floor, each read landing 16 bytes past a page (as into malloc's blocks)",
    "ls -j1": "one thread",
    "ls": "default: one thread per core",
    "rg -j1": "ripgrep, one thread, sorted",
    "rg": "ripgrep's default parallel run",
    "floor ring": f"floor through io_uring, {ring} files at once",
}


def run(argv):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(os.devnull, "wb") as sink:
        # Output to a pipe read to its end, as a user's terminal or pager would take it.
        proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        while proc.stdout.read(1 << 16):
            pass
        code = proc.wait()
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if code not in (0, 1):
        sys.exit(f"floor_bench: {' '.join(argv)} exited with {code}")
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


names = list(commands)
for n in names:
    run(commands[n])  # warm-up: the tree is in the page cache afterwards
walls = {n: [] for n in names}
cpus = {n: [] for n in names}
for r in range(runs):
    order = names[r % len(names):] + names[:r % len(names)]
    for n in order:
        w, c = run(commands[n])
        walls[n].append(w)
        cpus[n].append(c)

best = {n: min(walls[n]) for n in names}
cpu = {n: min(cpus[n]) for n in names}
print(f"{'command':<12}{'wall':>8}{'median':>8}{'cpu':>8}   what")
for n in names:
    med = sorted(walls[n])[len(walls[n]) // 2]
    print(f"{n:<12}{best[n]:>8.3f}{med:>8.3f}{cpu[n]:>8.3f}   {notes[n]}")
print()
print(f"{'ratio':<28}{'wall':>8}{'cpu':>8}   goal")
rows = [("ls -j1 / floor", "ls -j1", "floor", "<= 1.15"),
        ("ls -j1 / floor0", "ls -j1", "floor0", ""),
        ("floor+16 / floor", "floor+16", "floor", ""),
        ("ls / rg (parallel)", "ls", "rg", "<= 0.70"),
        ("ls -j1 / rg -j1", "ls -j1", "rg -j1", "")]
if ring:
    rows.append(("floor ring / floor", "floor ring", "floor", ""))
for label, a, b, goal in rows:
    print(f"{label:<28}{best[a] / best[b]:>8.2f}{cpu[a] / cpu[b]:>8.2f}   {goal}")
print()
print("Seconds, best (and median) wall time of the runs; cpu: user + system, best of the runs.")
print(f"load after: {' '.join(open('/proc/loadavg').read().split()[:3])}")
PYTHON

#!/bin/bash
# Times the ways of asking more precisely beside ripgrep and ugrep on one tree, warm page
# cache, interleaved runs: All words with two words (lineseek-cli --all-words beside
# `rg A | rg B` and ugrep's boolean search), the names alone (--files beside `rg --files`),
# and a pattern across two lines (-U beside `rg -U`); at one thread and at the default.
#
#   bench/narrowing_bench.sh [TREE] [RUNS]
#
# TREE defaults to Debian's linux-source-6.1 tree under /work/corpus; RUNS to 5.
# LINESEEK_CLI may name the binary to time; otherwise the release build is made first.
set -euo pipefail

name=narrowing_bench
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/bench_lib.sh"
comparison_setup "$@"
need_tools ugrep

bench_python "$cli" "$tree" "$runs" "$threads" <<'PYTHON'
cli, tree, runs, threads = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]

def sh(text):
    return ["/bin/sh", "-c", text]

cases = [
    ("all words: mutex lock", {
        "ls1": [cli, "-j1", "-s", "-c", "--all-words", tree, "mutex lock"],
        "lsN": [cli, f"-j{threads}", "-s", "-c", "--all-words", tree, "mutex lock"],
        "rg1": sh(f"rg -uuu -j1 --sort path -n mutex '{tree}' | rg lock"),
        "rgN": sh(f"rg -uuu -n mutex '{tree}' | rg lock"),
        "ug1": ["ugrep", "-r", "-n", "-J1", "-U", "--bool", "mutex lock", tree],
        "ugN": ["ugrep", "-r", "-n", "-U", "--bool", "mutex lock", tree],
    }),
    ("names only", {
        "ls1": [cli, "-j1", "-s", "--files", tree],
        "lsN": [cli, f"-j{threads}", "-s", "--files", tree],
        "rg1": ["rg", "-uuu", "-j1", "--sort", "path", "--files", tree],
        "rgN": ["rg", "-uuu", "--files", tree],
        "ug1": ["ugrep", "-r", "-l", "-J1", "", tree],
        "ugN": ["ugrep", "-r", "-l", "", tree],
    }),
    (r"across lines: static int\n\w+\(", {
        "ls1": [cli, "-j1", "-s", "-c", "-E", "-U", tree, r"static int\n\w+\("],
        "lsN": [cli, f"-j{threads}", "-s", "-c", "-E", "-U", tree, r"static int\n\w+\("],
        "rg1": ["rg", "-uuu", "-j1", "--sort", "path", "-n", "-U", r"static int\n\w+\(", tree],
        "rgN": ["rg", "-uuu", "-n", "-U", r"static int\n\w+\(", tree],
    }),
]

table = []
for title, commands in cases:
    print(f"{title}:", file=sys.stderr)
    best, cpu = best_of(commands, runs)
    table.append((title, best, {n: lines(c) for n, c in commands.items()}))

for title, best, found in table:
    print(title)
    for n in best:
        ratio = best[n] / best["ls1" if n.endswith("1") else "lsN"]
        print(f"    {n:<5}{best[n]:>8.3f} s  {ratio:>6.2f}x of ours  {found[n]:>9} lines")
print()
print("Wall times in seconds, best of the runs; goal: ours <= 1.0x the faster peer, one thread")
print("and default. Lines differ where the tools' rules differ (ours prints a file entry before")
print("a file's lines; rg | rg also matches the second word in the path; ugrep -U reads binary")
print("files as text and -l lists every file it can open).")
PYTHON

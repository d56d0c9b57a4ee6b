#!/bin/bash
# Times lineseek-cli's regular expressions (-E) beside ripgrep and GNU grep on one tree, the
# same patterns side by side, warm page cache, interleaved runs, and prints the times and the
# ratios in wall and in CPU time.
#
#   bench/regex_bench.sh [TREE] [RUNS]
#
# TREE defaults to Debian's linux-source-6.1 tree under /work/corpus; RUNS to 5.
# LINESEEK_CLI may name the binary to time; otherwise the release build in
# build/release is made (or brought up to date) first.
# THREADS (default: the number of cores) is the thread count of the parallel runs.
set -euo pipefail

name=regex_bench
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/bench_lib.sh"
comparison_setup "$@"

bench_python "$cli" "$tree" "$runs" "$threads" <<'PYTHON'
cli, tree, runs, threads = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]

# The pattern as lineseek-cli and ripgrep take it; grep's options and pattern (GNU grep -E
# knows \b \s \w; (?i) is written as -i).
queries = [
    (r"[A-Z]+_RESUME", ["-rnE", r"[A-Z]+_RESUME"]),
    (r"mutex_(lock|unlock)\(", ["-rnE", r"mutex_(lock|unlock)\("]),
    (r"\bstatic\s+int\s+\w+_probe\(", ["-rnE", r"\bstatic\s+int\s+\w+_probe\("]),
    (r"(?i)pm_(suspend|resume)", ["-rniE", r"pm_(suspend|resume)"]),
    (r"\w+\(\)", ["-rnE", r"\w+\(\)"]),
    (r"[A-Z]{12,}", ["-rnE", r"[A-Z]{12,}"]),
    (r"TODO|FIXME|XXX", ["-rnE", r"TODO|FIXME|XXX"]),
]

table = []
for pattern, grepargs in queries:
    commands = {
        "ls1": [cli, "-j1", "-s", "-c", "-E", tree, pattern],
        "rg1": ["rg", "-uuu", "-j1", "--sort", "path", "-n", pattern, tree],
        "lsN": [cli, f"-j{threads}", "-s", "-c", "-E", tree, pattern],
        "rgN": ["rg", "-uuu", "-n", pattern, tree],
        "grep": ["grep"] + grepargs + [tree],
    }
    print(f"{pattern}:", file=sys.stderr)
    best, cpu = best_of(commands, runs)
    # Matching lines: lineseek's output less its file entries, ripgrep's lines.
    found = (lines(commands["ls1"]) - lines([cli, "-l", "-s", "-c", "-E", tree, pattern]),
             lines(commands["rg1"]))
    table.append((pattern, best, cpu, found))

print(f"{'pattern':<34}{'ls -j1':>8}{'rg -j1':>8}{'ls -j' + threads:>8}{'rg par':>8}{'grep':>8}"
      f"{'ls1/rg1':>9}{'lsN/rgN':>9}  {'cpu ls1/rg1':>11}{'cpu lsN/rgN':>12}{'cpu ls1/grep':>13}"
      f"{'lines ls/rg':>16}")
for pattern, best, cpu, found in table:
    print(f"{pattern:<34}{best['ls1']:>8.3f}{best['rg1']:>8.3f}{best['lsN']:>8.3f}"
          f"{best['rgN']:>8.3f}{best['grep']:>8.3f}"
          f"{best['ls1'] / best['rg1']:>9.2f}{best['lsN'] / best['rgN']:>9.2f}"
          f"  {cpu['ls1'] / cpu['rg1']:>11.2f}{cpu['lsN'] / cpu['rgN']:>12.2f}"
          f"{cpu['ls1'] / cpu['grep']:>13.2f}{found[0]:>9}/{found[1]}")
print()
print("Wall times in seconds, best of the runs; goals: ls1/rg1 <= 0.80, lsN/rgN <= 0.90.")
print("cpu: the same ratios of user + system time (best of the runs), which load from")
print("elsewhere on the machine disturbs less. lines: matching lines each tool found (they")
print("differ where ripgrep's rules differ: it reads a file with NUL bytes as binary and")
print("prints no lines from it past the NUL, and its $ and . do not treat a lone CR as a")
print("line end).")
PYTHON

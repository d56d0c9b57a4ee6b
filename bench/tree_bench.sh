#!/bin/bash
# Times lineseek-cli beside GNU grep and ripgrep on one tree, the same queries side by side,
# warm page cache, best of N interleaved runs, and prints the times and the ratios.
#
#   bench/tree_bench.sh [TREE] [RUNS]
#
# TREE defaults to Debian's linux-source-6.1 tree under /work/corpus; RUNS to 5.
# LINESEEK_CLI may name the binary to time; otherwise the release build in
# build/release is made (or brought up to date) first.
# THREADS (default: the number of cores) is the thread count of the parallel runs.
set -euo pipefail

name=tree_bench
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/bench_lib.sh"
comparison_setup "$@"

bench_python "$cli" "$tree" "$runs" "$threads" <<'PYTHON'
cli, tree, runs, threads = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]

# name, lineseek options, lineseek TEXT [MASK], ripgrep's options and pattern, grep's
queries = [
    ("PM_RESUME case on", ["-s", "-c"], ["PM_RESUME"], ["PM_RESUME"], ["-rnF", "PM_RESUME"]),
    ("pm_resume case off", ["-s"], ["pm_resume"], ["-i", "pm_resume"], ["-rniF", "pm_resume"]),
    ("mutex_lock whole words", ["-s", "-c", "-w"], ["mutex_lock"], ["-w", "mutex_lock"],
     ["-rnwF", "mutex_lock"]),
    ("mutex_lock mask *.c", ["-s", "-c"], ["mutex_lock", "*.c"], ["--iglob", "*.c", "mutex_lock"],
     ["-rnF", "--include=*.c", "mutex_lock"]),
]

def peak_rss_mb(argv):
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1]) / 1024


table = []
for name, lsopts, lsargs, rgargs, grepargs in queries:
    commands = {
        "ls1": [cli, "-j1"] + lsopts + [tree] + lsargs,
        "rg1": ["rg", "-uuu", "-j1", "--sort", "path", "-nF"] + rgargs + [tree],
        "lsN": [cli, f"-j{threads}"] + lsopts + [tree] + lsargs,
        "rgN": ["rg", "-uuu", "-nF"] + rgargs + [tree],
        "grep": ["grep"] + grepargs + [tree],
    }
    print(f"{name}:", file=sys.stderr)
    best, cpu = best_of(commands, runs)
    rss = (peak_rss_mb(commands["ls1"]), peak_rss_mb(commands["lsN"]))
    table.append((name, best, cpu, rss))

print(f"{'query':<24}{'ls -j1':>8}{'rg -j1':>8}{'ls -j' + threads:>8}{'rg par':>8}{'grep':>8}"
      f"{'ls1/rg1':>9}{'lsN/rgN':>9}{'ls1/grep':>9}  {'cpu ls1/rg1':>11}{'cpu lsN/rgN':>12}"
      f"{'RSS MB':>12}")
for name, best, cpu, rss in table:
    print(f"{name:<24}{best['ls1']:>8.3f}{best['rg1']:>8.3f}{best['lsN']:>8.3f}"
          f"{best['rgN']:>8.3f}{best['grep']:>8.3f}"
          f"{best['ls1'] / best['rg1']:>9.2f}{best['lsN'] / best['rgN']:>9.2f}"
          f"{best['ls1'] / best['grep']:>9.2f}  {cpu['ls1'] / cpu['rg1']:>11.2f}"
          f"{cpu['lsN'] / cpu['rgN']:>12.2f}{rss[0]:>6.1f}/{rss[1]:<5.1f}")
print()
print("Wall times in seconds, best of the runs; targets: ls1/rg1 <= 0.80, lsN/rgN <= 0.90.")
print("cpu: the same ratios of user + system time (best of the runs), which load from")
print("elsewhere on the machine disturbs less. RSS: peak of one run, one thread / parallel.")
PYTHON

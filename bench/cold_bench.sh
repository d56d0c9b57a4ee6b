#!/bin/bash
# The first search of the day: lineseek-cli beside ripgrep with the page cache dropped before
# every run, runs alternating, and each output checked against the same command's warm run.
#
#   bench/cold_bench.sh [TREE] [ROUNDS]
#
# TREE defaults to Debian's linux-source-6.1 tree under /work/corpus; ROUNDS to 3. Needs root
# (dropping the page cache); says so and stops otherwise. Dropping the cache slows everything
# else on the machine, so the script runs its rounds in one batch and then stops.
# LINESEEK_CLI may name the binary to time; otherwise the release build in build/release is
# made (or brought up to date) first. RG_JOBS lists the rg -j settings tried (default
# "8 16 32"); LS_JOBS the lineseek-cli -j settings beside its default (default "1 4").
# EXTRA may add commands, each "name=command line" separated by ';' (the text and the tree
# appended), e.g. EXTRA='plain=env LINESEEK_READ_AHEAD=plain lineseek-cli -s -c'.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
name=cold_bench
. "$here/bench/bench_lib.sh"
tree="${1:-/work/corpus/linux-source-6.1}"
rounds="${2:-3}"

if [ "$(id -u)" != 0 ]; then
    echo "cold_bench: dropping the page cache needs root; run it as root" >&2
    exit 2
fi
need_folder "$tree"
need_tools rg python3

cli="$(release_cli)"

echo "tree: $tree; lineseek-cli: $cli; $(rg --version | sed -n 1p); cores: $(nproc)"
echo "disk: $(df --output=source "$tree" | tail -1); rounds: $rounds, page cache dropped before each run"
echo

python3 - "$cli" "$tree" "$rounds" "${RG_JOBS:-8 16 32}" "${LS_JOBS:-1 4}" "${EXTRA:-}" <<'PYTHON'
import hashlib, os, subprocess, sys, time

cli, tree, rounds, rg_jobs, ls_jobs, extra = sys.argv[1:7]
rounds = int(rounds)
text = "PM_RESUME"
env = dict(os.environ, LC_ALL="C")

commands = {"ls": [cli, "-s", "-c", tree, text]}
for j in ls_jobs.split():
    commands[f"ls -j{j}"] = [cli, f"-j{j}", "-s", "-c", tree, text]
commands["rg"] = ["rg", "-uuu", "-nF", text, tree]
for j in rg_jobs.split():
    commands[f"rg -j{j}"] = ["rg", "-uuu", f"-j{j}", "-nF", text, tree]
for item in filter(None, (e.strip() for e in extra.split(";"))):
    name, line = item.split("=", 1)
    argv = line.split()
    argv = [cli if a == "lineseek-cli" else a for a in argv]
    commands[name] = argv + [tree, text]


def drop():
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


def run(argv):
    """Wall seconds and the output (sorted for rg, whose parallel output is unordered)."""
    start = time.perf_counter()
    result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    wall = time.perf_counter() - start
    if result.returncode not in (0, 1):
        sys.exit(f"cold_bench: {' '.join(argv)} exited with {result.returncode}")
    out = result.stdout
    if argv[0] == "rg":
        out = b"\n".join(sorted(out.split(b"\n")))
    return wall, hashlib.sha256(out).hexdigest()


# The warm output of each command, to check every cold one against.
warm = {}
for name, argv in commands.items():
    run(argv)
    warm[name] = run(argv)[1]

names = list(commands)
times = {n: [] for n in names}
mismatches = []
for r in range(rounds):
    order = names[r % len(names):] + names[:r % len(names)]
    for n in order:
        drop()
        wall, digest = run(commands[n])
        times[n].append(wall)
        if digest != warm[n]:
            mismatches.append(n)
        print(f"  round {r + 1}: {n:<14}{wall:7.3f} s", file=sys.stderr)

best = {n: min(times[n]) for n in names}
rg_par = [n for n in names if n.startswith("rg -j")]
best_rg = min(rg_par, key=lambda n: best[n]) if rg_par else "rg"
print(f"{'command':<16}{'best':>8}{'median':>8}{'worst':>8}   {'/ rg':>6}{'/ ' + best_rg:>12}")
for n in names:
    t = sorted(times[n])
    print(f"{n:<16}{t[0]:>8.3f}{t[len(t) // 2]:>8.3f}{t[-1]:>8.3f}   {best[n] / best['rg']:>6.2f}"
          f"{best[n] / best[best_rg]:>12.2f}")
print()
print("Seconds of wall time, page cache dropped before every run; ratios of the best runs.")
print(f"Goals: ls (default) / rg <= 0.50, ls / best rg -j ({best_rg}) <= 0.70.")
if mismatches:
    print(f"OUTPUT DIFFERS from the warm run: {sorted(set(mismatches))}")
    sys.exit(1)
print("Every cold output is identical to the same command's warm output.")
PYTHON

#!/bin/bash
# Does a search keep its pace and its memory as the tree grows? Copies TREE 1, 4 and 10 times
# under one folder each (hard links where the file system allows, else reflinks, else plain
# copies), then times lineseek-cli -j1 and its default run over each, warm page cache, runs
# alternating, and prints the CPU time per file, the growth against the 1x tree and the peak
# resident memory.
#
#   bench/scale_bench.sh [TREE] [RUNS]
#
# TREE defaults to Debian's linux-source-6.1 tree under /work/corpus; RUNS to 3. The copies go
# to SCALE_DIR (default: TREE's folder/lineseek-scale), are made once and kept for the next run
# (KEEP=0 removes them at the end). FACTORS (default "1 4 10") sets the sizes. With hard links
# the copies share the page cache with the tree, so even the 10x tree is searched warm.
# LINESEEK_CLI may name the binary to time; otherwise the release build is made first.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
name=scale_bench
. "$here/bench/bench_lib.sh"
tree="${1:-/work/corpus/linux-source-6.1}"
runs="${2:-3}"
factors="${FACTORS:-1 4 10}"
scale="${SCALE_DIR:-$(dirname "$tree")/lineseek-scale}"

need_folder "$tree"
need_tools python3 /usr/bin/time cp
cli="$(release_cli)"

# One copy of the tree at $1, made as cheaply as the file system allows.
copy_tree() {
    cp -al "$tree" "$1" 2>/dev/null && return
    rm -rf "$1"
    cp -a --reflink=auto "$tree" "$1"
}

mkdir -p "$scale"
# A link to a folder is not walked, so the folder of factor N (scale/xN) holds N copies of its
# own. A copy is marked done beside its folder (not in it: the mark would be searched).
for f in $factors; do
    dir="$scale/x$f"
    mkdir -p "$dir"
    for ((i = 0; i < f; i++)); do
        [ -e "$scale/x$f-copy-$i.done" ] && continue
        echo "copying the tree to $dir/copy-$i ..." >&2
        rm -rf "$dir/copy-$i"
        copy_tree "$dir/copy-$i"
        touch "$scale/x$f-copy-$i.done"
    done
done
if [ "${KEEP:-1}" = 0 ]; then
    trap 'rm -rf "$scale"' EXIT
fi

echo "tree: $tree; copies in $scale; lineseek-cli: $cli"
echo "cores: $(nproc); runs: best of $runs, alternating; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

python3 - "$cli" "$scale" "$runs" "$factors" <<'PYTHON'
import os, subprocess, sys, tempfile

cli, scale, runs, factors = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4].split()
env = dict(os.environ, LC_ALL="C")
modes = [("-j1", ["-j1"]), ("default", [])]


def files_in(folder):
    count = 0
    for _, _, names in os.walk(folder):
        count += len(names)
    return count


def run(argv):
    """CPU (user + system) and wall seconds and peak resident MB, from /usr/bin/time."""
    with tempfile.NamedTemporaryFile() as out, tempfile.NamedTemporaryFile(mode="r") as t:
        code = subprocess.call(["/usr/bin/time", "-o", t.name, "-f", "%U %S %e %M"] + argv,
                               stdout=out, stderr=subprocess.DEVNULL, env=env)
        if code not in (0, 1):
            sys.exit(f"scale_bench: {' '.join(argv)} exited with {code}")
        user, system, wall, rss = t.read().split()[-4:]
        return float(user) + float(system), float(wall), int(rss) / 1024


files = {f: files_in(os.path.join(scale, "x" + f)) for f in factors}
# One warm-up of each tree, so the page cache and the folder cache hold it.
for f in factors:
    run([cli, "-s", "-c", os.path.join(scale, "x" + f), "PM_RESUME"])

best = {}
for r in range(runs):
    order = [(f, m) for f in factors for m in modes]
    order = order[r % len(order):] + order[:r % len(order)]
    for f, (mname, opts) in order:
        cpu, wall, rss = run([cli] + opts + ["-s", "-c", os.path.join(scale, "x" + f), "PM_RESUME"])
        b = best.setdefault((f, mname), [cpu, wall, rss])
        b[0], b[1], b[2] = min(b[0], cpu), min(b[1], wall), max(b[2], rss)

print(f"{'tree':>5} {'files':>9} {'run':>8} {'cpu s':>7} {'wall s':>7} {'cpu us/file':>11}"
      f" {'x of 1x':>8} {'peak MB':>8}")
for mname, _ in modes:
    base = best[(factors[0], mname)][0] / int(factors[0])
    for f in factors:
        cpu, wall, rss = best[(f, mname)]
        print(f"{f + 'x':>5} {files[f]:>9} {mname:>8} {cpu:7.2f} {wall:7.2f}"
              f" {cpu / files[f] * 1e6:11.2f} {cpu / base:8.2f} {rss:8.1f}")
print("\nx of 1x: CPU time over the 1x tree's (goal: at most 10.5 for 10x); peak MB: resident")
PYTHON

#!/bin/bash
# The cost of choosing files: (1) --gitignore on a tree with many .gitignore files, beside the
# same search without it; (2) a search of a built tree with --exclude .git --exclude '*.o'
# beside ripgrep given the same globs. Warm page cache; every command is run RUNS times,
# interleaved, and the median of its CPU time (user + system, of the process and its threads)
# and of its wall time is printed. On a machine shared with other work, compare CPU times.
#
#   bench/files_bench.sh [TREE] [RUNS] [TEXT]
#
# TREE defaults to Debian's linux-source-6.1 tree under /work/corpus (306 .gitignore files);
# RUNS to 5; TEXT to kmalloc. The ignore files are timed on a copy of hard links whose top
# .gitignore lacks Debian's two lines that leave out everything but debian/. The built tree is made beside it in a temporary folder of hard
# links (nothing is copied): TREE, plus a NAME.o for every NAME.c (a link to the source, so the
# objects hold as many bytes as the sources), plus a .git folder holding a link to every file
# under Documentation. LINESEEK_CLI may name the binary to time; otherwise the release build
# is made first.
set -euo pipefail

name=files_bench
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/bench_lib.sh"
tree="${1:-/work/corpus/linux-source-6.1}"
runs="${2:-5}"
text="${3:-kmalloc}"
need_folder "$tree"
need_tools rg python3 cp find
cli="$(release_cli)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Debian's linux-source tree ends its top .gitignore with "/*" and "!/debian/", which leave out
# everything but debian/: the ignore files are timed on a copy without those two lines.
plain="$work/plain"
cp -al "$tree" "$plain"
if [ -f "$plain/.gitignore" ]; then
    grep -v -x -e '/\*' -e '!/debian/' "$tree/.gitignore" > "$work/gitignore"
    rm "$plain/.gitignore"
    mv "$work/gitignore" "$plain/.gitignore"
fi
built="$work/built"
cp -al "$tree" "$built"
(cd "$built" && find . -name '*.c' -print0 | while IFS= read -r -d '' c; do
    ln "$c" "${c%.c}.o"
done)
mkdir -p "$built/.git/objects"
(cd "$built" && find Documentation -type f -print0 | while IFS= read -r -d '' f; do
    ln "$f" ".git/objects/$(echo "$f" | tr / _)"
done)

python3 - "$runs" "$cli" "$plain" "$built" "$text" "$work/out" <<'PY'
import os, subprocess, sys, statistics
runs, cli, tree, built, text, out = int(sys.argv[1]), *sys.argv[2:]

def timed(argv):
    before = os.times()
    t0 = os.times().elapsed
    # Into a file: a tool may quit at the first match when its output is /dev/null.
    with open(out, "wb") as sink:
        subprocess.run(argv, stdout=sink, stderr=subprocess.DEVNULL)
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return cpu, after.elapsed - t0

def compare(title, commands):
    print(title)
    for argv in commands.values():  # warm the cache
        timed(argv)
    results = {k: [] for k in commands}
    for _ in range(runs):
        for k, argv in commands.items():
            results[k].append(timed(argv))
    base = None
    for k, samples in results.items():
        cpu = statistics.median(s[0] for s in samples)
        wall = statistics.median(s[1] for s in samples)
        base = base or cpu
        print(f"  {k:<44} cpu {cpu:7.2f} s  wall {wall:6.2f} s  cpu x{cpu / base:5.2f}")

def counters(argv):
    r = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return " ".join(r.stderr.split())

print(f"tree {tree}, text '{text}', {runs} runs each, medians")
compare("(1) ignore files, one thread and all cores", {
    "lineseek-cli -s -j1": [cli, "-s", "-j1", tree, text],
    "lineseek-cli -s -j1 --gitignore": [cli, "-s", "-j1", "--gitignore", tree, text],
    "lineseek-cli -s": [cli, "-s", tree, text],
    "lineseek-cli -s --gitignore": [cli, "-s", "--gitignore", tree, text],
})
print("  without:", counters([cli, "-s", tree, text]))
print("  with   :", counters([cli, "-s", "--gitignore", tree, text]))
compare("(2) built tree, --exclude .git --exclude '*.o' beside ripgrep's -g", {
    "lineseek-cli -s --exclude .git --exclude '*.o'":
        [cli, "-s", "--exclude", ".git", "--exclude", "*.o", built, text],
    "rg --no-ignore --hidden -g '!.git' -g '!*.o'":
        ["rg", "--no-ignore", "--hidden", "-g", "!.git", "-g", "!*.o", text, built],
    "lineseek-cli -s (everything)": [cli, "-s", built, text],
})
print("  excluded:", counters([cli, "-s", "--exclude", ".git", "--exclude", "*.o", built, text]))
print("  all     :", counters([cli, "-s", built, text]))
PY

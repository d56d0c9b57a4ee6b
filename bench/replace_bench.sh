#!/bin/bash
# Replace in files: lineseek-cli --write beside `sed -i` and `cp`, and its undo.
#
#   bench/replace_bench.sh [RUNS]
#
# (1) One word replaced in each of 10,000 small files (10 folders of 1,000 files of about 2 KB,
# the word once in each): `lineseek-cli -s DIR needle -r pin --write` beside
# `find DIR -type f -print0 | xargs -0 sed -i s/needle/pin/g`, then `lineseek-cli --undo`.
# Goal: no slower than sed -i.
# (2) One word replaced in one 1 GB file of text lines (the word once, in its middle):
# lineseek-cli --write beside `cp` of the same file and `sed -i`, then the undo. Goal: within
# 1.5x the cp.
# (3) The most memory lineseek-cli --write takes on the 1 GB file and on a 100 MB one of the
# same lines: it streams the file, so the two stay alike.
#
# Every run works on a fresh copy made before it is timed (cp -a, not timed), with the undo
# journal beside the files (XDG_STATE_HOME in the same temporary folder, so the journal keeps
# hard links, as it does for a user whose files share a file system with their home), emptied
# after each run. lineseek-cli flushes each file and the journal to the disk before it renames
# (fsync); sed -i and cp flush nothing, so on a disk that is slow to flush the figures tell that
# price too. The best wall time of RUNS runs (default 5) of each is printed, with the ratios.
# BENCH_DIR names the folder to work in (default: a temporary folder under /var/tmp, on disk
# rather than tmpfs); it needs about 3.5 GB free. LINESEEK_CLI may name the binary to time;
# otherwise the release build is made first.
set -euo pipefail

name=replace_bench
here="$(cd "$(dirname "$0")/.." && pwd)"
. "$here/bench/bench_lib.sh"
runs="${1:-5}"
need_tools sed cp find xargs python3
cli="$(release_cli)"
tell_host

work="$(mktemp -d "${BENCH_DIR:-/var/tmp}/replace-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

bench_python "$runs" "$cli" "$work" <<'PY'
import os, shutil, subprocess, sys, time

runs, cli, work = int(sys.argv[1]), sys.argv[2], sys.argv[3]
state = os.path.join(work, "state")
ENV["XDG_STATE_HOME"] = state

LINE = b"the quick brown fox jumps over the lazy dog while the lines go by, one by one\n"


def make_small_files(root):
    for folder in range(10):
        os.makedirs(os.path.join(root, f"d{folder}"))
        for k in range(1000):
            body = LINE * 12 + b"here is the needle of this file\n" + LINE * 12
            with open(os.path.join(root, f"d{folder}", f"f{k}.txt"), "wb") as f:
                f.write(body)


def make_big_file(path, size):
    block = LINE * (1 << 14)
    with open(path, "wb") as f:
        written = 0
        while written < size // 2:
            f.write(block)
            written += len(block)
        f.write(b"in the middle there is one needle\n")
        while written < size:
            f.write(block)
            written += len(block)


def fresh(template, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.rmtree(state, ignore_errors=True)
    subprocess.check_call(["cp", "-a", template, target])


def peak_kb(argv):
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=ENV)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        sys.exit(f"{NAME}: {' '.join(argv)} failed")
    return usage.ru_maxrss


def timed_round(template, target, commands):
    """Each command on a fresh copy: its wall time; an undo right after a write."""
    times = {}
    for label, argv, undo in commands:
        fresh(template, target)
        times[label] = run(argv)[0]
        if undo:
            times[label + " undo"] = run([cli, "--undo"])[0]
    return times


def best(template, target, commands):
    rounds = [timed_round(template, target, commands) for _ in range(runs)]
    return {label: min(r[label] for r in rounds) for label in rounds[0]}


print(f"lineseek-cli: {cli}\nworking in: {work}\nruns: {runs}\n", file=sys.stderr)

# (1) 10,000 small files.
small = os.path.join(work, "small-template")
make_small_files(small)
target = os.path.join(work, "small")
write = [cli, "-s", target, "needle", "-r", "pin", "--write"]
sed = ["bash", "-c", f"find '{target}' -type f -print0 | xargs -0 sed -i s/needle/pin/g"]
figures = best(small, target, [("lineseek --write", write, True), ("sed -i", sed, False)])
print("10,000 small files, one word each:")
for label, seconds in figures.items():
    print(f"  {label:22s} {seconds:8.3f} s")
print(f"  lineseek / sed -i      {figures['lineseek --write'] / figures['sed -i']:8.2f}x "
      "(goal: <= 1.00)")

# (2) One 1 GB file.
big_folder = os.path.join(work, "big-template")
os.makedirs(big_folder)
make_big_file(os.path.join(big_folder, "big.txt"), 1 << 30)
target = os.path.join(work, "big")
big_file = os.path.join(target, "big.txt")
write = [cli, target, "needle", "-r", "pin", "--write"]
copy = ["cp", "--reflink=never", big_file, big_file + ".copy"]
sed = ["sed", "-i", "s/needle/pin/g", big_file]
figures = best(big_folder, target,
               [("lineseek --write", write, True), ("cp", copy, False), ("sed -i", sed, False)])
print("one 1 GB file, one word:")
for label, seconds in figures.items():
    print(f"  {label:22s} {seconds:8.3f} s")
print(f"  lineseek / cp          {figures['lineseek --write'] / figures['cp']:8.2f}x "
      "(goal: <= 1.50)")

# (3) Memory against the file's size.
fresh(big_folder, target)
peak_big = peak_kb(write)
medium_folder = os.path.join(work, "medium-template")
os.makedirs(medium_folder)
make_big_file(os.path.join(medium_folder, "big.txt"), 100 << 20)
fresh(medium_folder, target)
peak_medium = peak_kb(write)
print("most memory of lineseek --write:")
print(f"  100 MB file            {peak_medium / 1024:8.1f} MB")
print(f"  1 GB file              {peak_big / 1024:8.1f} MB")
PY

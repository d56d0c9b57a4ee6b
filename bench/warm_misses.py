#!/usr/bin/env python3
# How a tree in the page cache looks to the read-ahead's samples: every file is looked at as the
# scan looks at a sampled one (a one-byte read that may not wait, preadv2 RWF_NOWAIT), in the
# walk's order, pass after pass; a pass prints the files found missing, how many of them were
# in memory after all (mincore: held for a moment, not dropped), and how many pairs of missing
# files lie 1, 2, ... 128 files apart in the walk (the helper starts on two sampled files in a
# row, 64 apart).
#
#   bench/warm_misses.py [TREE] [PASSES] [PAUSE]
#
# TREE defaults to Debian's linux-source-6.1 tree under /work/corpus, PASSES to 20, PAUSE (seconds
# between passes) to 8.
import ctypes, os, sys, time

tree = sys.argv[1] if len(sys.argv) > 1 else "/work/corpus/linux-source-6.1"
passes = int(sys.argv[2]) if len(sys.argv) > 2 else 20
pause = float(sys.argv[3]) if len(sys.argv) > 3 else 8

libc = ctypes.CDLL("libc.so.6", use_errno=True)
libc.mmap.restype = ctypes.c_void_p
libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                      ctypes.c_long]
libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
libc.mincore.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p]


def resident(fd):
    page = libc.mmap(None, 4096, 1, 1, fd, 0)  # PROT_READ, MAP_SHARED
    if page is None or page == ctypes.c_void_p(-1).value:
        return False
    vector = ctypes.create_string_buffer(1)
    ok = libc.mincore(page, 4096, vector) == 0
    libc.munmap(page, 4096)
    return ok and (vector.raw[0] & 1) == 1


files = []


def walk(folder):  # the scan's order: a folder's files by name, then its subfolders
    try:
        entries = sorted(os.scandir(folder), key=lambda e: e.name)
    except OSError:
        return
    subfolders = []
    for e in entries:
        if e.is_symlink():
            continue
        if e.is_dir(follow_symlinks=False):
            subfolders.append(e.path)
        elif e.is_file(follow_symlinks=False):
            files.append(e.path)
    for s in subfolders:
        walk(s)


walk(tree)
n = len(files)
byte = bytearray(1)
distances = (1, 2, 4, 8, 16, 32, 64, 128)
total_missing, total_pairs = 0, dict.fromkeys(distances, 0)
print(f"tree: {tree}, {n} files, {passes} passes, {pause} s apart")
for p in range(passes):
    missing, held = [], 0
    for path in files:
        try:
            fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        except OSError:
            missing.append(False)
            continue
        try:
            os.preadv(fd, [byte], 0, os.RWF_NOWAIT)
            missing.append(False)
        except BlockingIOError:
            missing.append(True)
            held += resident(fd)
        except OSError:
            missing.append(False)
        os.close(fd)
    pairs = {d: sum(1 for i in range(n - d) if missing[i] and missing[i + d]) for d in distances}
    count = sum(missing)
    total_missing += count
    for d in distances:
        total_pairs[d] += pairs[d]
    print(f"pass {p}: {count} missing ({held} in memory after all), pairs by distance {pairs}, "
          f"load {os.getloadavg()[0]:.1f}", flush=True)
    if p + 1 < passes:
        time.sleep(pause)
print(f"in all: {total_missing} missing; a run sampling one file in 64 would start on one missing "
      f"sample ~{total_missing / 64:.1f} times, on two in a row ~{total_pairs[64] / 64:.1f} times, "
      f"on a missing file and the next ~{total_pairs[1] / 64:.1f} times")

#!/bin/sh
# Memory of lineseek-cli on the hard files: a 2 GB file that is one line holding the text (the
# CLI prints whole lines, so it may hold that one line, as grep does), and a 4 GB sparse file of
# zeros with the text on its last line (read to its end without memory growth). Both files are
# sparse: they take no disk space. For each run: the peak of anonymous memory (RssAnon, sampled
# every few milliseconds) and the peak resident size (VmHWM), with grep beside it.
#
#   bench/reliability_memory.sh [PATH-TO-lineseek-cli] [FOLDER]
set -eu

CLI=${1:-build/rel-release/cli/lineseek-cli}
BASE=${2:-${TMPDIR:-/tmp}}
DIR=$(mktemp -d "$BASE/lineseek-memory-XXXXXX")
trap 'rm -rf "$DIR"' EXIT INT TERM

mkdir "$DIR/line" "$DIR/sparse"
truncate -s 2G "$DIR/line/big"
printf needle | dd of="$DIR/line/big" bs=1 seek=1073741824 conv=notrunc status=none
truncate -s 4G "$DIR/sparse/zeros"
printf '\nneedle\n' | dd of="$DIR/sparse/zeros" bs=1 seek=4294967288 conv=notrunc status=none

# Runs the command with its output thrown away; prints the peaks of RssAnon and VmHWM in MB.
peaks() {
    "$@" >/dev/null 2>&1 &
    pid=$!
    anon=0
    hwm=0
    while [ -r "/proc/$pid/status" ]; do
        now=$(awk '/^RssAnon:/ {a=$2} /^VmHWM:/ {h=$2} END {print a+0, h+0}' \
            "/proc/$pid/status" 2>/dev/null || echo "0 0")
        a=${now% *}
        h=${now#* }
        [ "$a" -gt "$anon" ] && anon=$a
        [ "$h" -gt "$hwm" ] && hwm=$h
        sleep 0.005
    done
    wait "$pid" || true
    echo "peak RssAnon $((anon / 1024)) MB, peak resident $((hwm / 1024)) MB"
}

echo "2 GB one-line file, text in its middle:"
for j in 1 2; do
    printf '  lineseek-cli -j%s: ' "$j"
    peaks "$CLI" -j "$j" "$DIR/line" needle
done
printf '  grep -rnF:       '
peaks grep -rnF needle "$DIR/line"

echo "4 GB sparse file of zeros, text on its last line:"
for j in 1 2; do
    printf '  lineseek-cli -j%s: ' "$j"
    peaks "$CLI" -j "$j" "$DIR/sparse" needle
done
printf '  grep -rnF:       '
peaks grep -rnF needle "$DIR/sparse"

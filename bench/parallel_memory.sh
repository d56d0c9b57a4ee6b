#!/bin/sh
# Memory and time of lineseek-cli when every file is full of matches: hard links to one file of
# about 700 KB in which every line matches, so every thread's file waits for its turn with far
# more entries than the parallel run may keep. The peak resident size must stay near the one
# thread's whatever the thread count, and more threads must not be slower. The /proc/self run
# times a pseudo file system with files whose reads go on (pagemap).
#
#   bench/parallel_memory.sh [PATH-TO-lineseek-cli] [LINKS] [FOLDER]
set -eu

CLI=${1:-build/release/cli/lineseek-cli}
LINKS=${2:-4301}
BASE=${3:-${TMPDIR:-/tmp}}
DIR=$(mktemp -d "$BASE/lineseek-links-XXXXXX")
trap 'rm -rf "$DIR"' EXIT INT TERM

awk 'BEGIN { for (i = 0; i < 10000; i++) printf "needle %06d and the rest of a line of text here ....................\n", i }' \
    >"$DIR/base"
i=0
while [ "$i" -lt "$LINKS" ]; do
    ln "$DIR/base" "$DIR/l$i"
    i=$((i + 1))
done
echo "tree: $LINKS hard links to one file of $(wc -c <"$DIR/base") bytes, $(wc -l <"$DIR/base") lines, each matching"
"$CLI" -j1 "$DIR" needle >/dev/null 2>&1 || true # warm the cache

printf '%-8s %10s %14s\n' threads seconds "peak RSS MB"
for j in 1 2 4 8; do
    /usr/bin/time -f "%e %M" -o "$DIR/.time" "$CLI" -j"$j" "$DIR" needle >/dev/null 2>&1 || true
    read -r secs kb <"$DIR/.time"
    printf '%-8s %10s %14s\n' "-j$j" "$secs" "$((kb / 1024))"
done

echo
echo "/proc/self, 'abcdefg' (pagemap reads go on):"
/usr/bin/time -f "%e s, peak RSS %M kB" "$CLI" -j1 /proc/self abcdefg 2>&1 >/dev/null | tail -3

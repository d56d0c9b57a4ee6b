#!/bin/sh
# Takes the screenshot that the AppStream metainfo shows (resources/screenshot.png): the main
# window, in English, after a search for "FileScanner" in the C++ files of a copy of the program's
# own search/ folder (in /tmp/lineseek), on an X server of its own with openbox drawing the frame.
# Installs what it needs (as root).
#   scripts/screenshot.sh [BUILD_DIR]   (default build/release, built as scripts/run.sh builds it)
set -e
cd "$(dirname "$0")/.."
build=${1:-build/release}
missing=""
for p in xvfb xauth openbox imagemagick xdotool; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi
if [ ! -x "$build/app/lineseek" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target lineseek
    build=build/release
fi
rm -rf /tmp/lineseek
mkdir -p /tmp/lineseek
cp -r search /tmp/lineseek/
export program="$PWD/$build/app/lineseek" folder=/tmp/lineseek/search out="$PWD/resources/screenshot.png"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    LANG=C.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= LINESEEK_NO_HISTORY=1 \
        LSAN_OPTIONS=detect_leaks=0 "$program" "$folder" >/dev/null 2>&1 &
    window=""
    for i in $(seq 50); do
        window=$(xdotool search --onlyvisible --name "^Lineseek\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.2
    done
    xdotool windowactivate --sync "$window"
    # "Text to find:" has the focus; then "Files:", Subfolders (Alt+S), and Search (Enter); the
    # first match selected.
    xdotool type --delay 20 FileScanner
    xdotool key Tab
    xdotool type --delay 20 "*.cpp;*.h"
    xdotool key alt+s
    sleep 0.5
    xdotool key Return
    sleep 3
    xdotool key Down
    sleep 1
    import -window "$window" -frame "$out"
    kill %2 %1 2>/dev/null || true
'
rm -rf /tmp/lineseek
echo "$out"

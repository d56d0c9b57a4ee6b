#!/bin/sh
# Installs what is missing, builds the debug configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test through CTest, the windows under Xvfb.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset debug -j2 "$@"

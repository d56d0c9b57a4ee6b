#!/bin/sh
# Installs what is missing, builds the release configuration and starts Lineseek.
# Arguments are handed to the program (the first one is the folder to search in).
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lineseek lineseek-cli
exec ./build/release/app/lineseek "$@"

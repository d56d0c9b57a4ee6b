#!/bin/sh
# Installs what building and testing Lineseek needs on Debian 12 (run as root).
set -e
PACKAGES="build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libqt6svg6-dev
  libgl-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-dejavu-core clang clang-format clang-tidy
  libfuse3-dev fuse3 pkg-config liburing-dev libre2-dev libxxhash-dev libpcre2-dev
  libclang-rt-14-dev dbus-daemon scdoc gzip dpkg-dev desktop-file-utils appstream git
  bash-completion zsh fish qt6-l10n-tools qt6-translations-l10n librsvg2-bin fonts-wqy-microhei"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

#!/usr/bin/env bash
# Shared set-up of ./run.sh and ./test.sh: installs the missing Debian packages,
# then configures and builds the program into build/.
# scripts/setup.sh --list-packages prints the package list and does nothing else.
set -euo pipefail

# Qt Charts needs Qt OpenGL without depending on it; libxlsxwriter links -lz.
packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libsqlite3-dev sqlite3 libxlsxwriter-dev zlib1g-dev libsodium-dev qtkeychain-qt6-dev
  qt6-translations-l10n
  fonts-noto-cjk fonts-wqy-zenhei fonts-arphic-uming
  poppler-utils unzip xdg-utils
)

if [[ "${1:-}" == "--list-packages" ]]; then
  echo "${packages[@]}"
  exit 0
fi

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/packages.sh
source "$top/scripts/packages.sh"
install_missing_packages "${packages[@]}"

# WARNINGS_AS_ERRORS=ON (as CI sets it) makes every compiler warning stop the build.
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS="${WARNINGS_AS_ERRORS:-OFF}"
cmake --build "$top/build" -j"$(nproc)"

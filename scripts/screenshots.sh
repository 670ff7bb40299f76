#!/usr/bin/env bash
# Takes the pictures of the user guide again (docs/images/*.png): builds the program,
# starts an X server of its own at 1366 x 768 with a window manager, and runs
# take-screenshots on a fresh copy of the program folder with a small generated shop.
#   scripts/screenshots.sh [picture folder]      (default docs/images)
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
pictures=$(realpath -m "${1:-$top/docs/images}")

"$top/scripts/setup.sh"
# shellcheck source=scripts/packages.sh
source "$top/scripts/packages.sh"
install_missing_packages xvfb openbox

work=$(mktemp -d)
server_pid=
manager_pid=
cleanup() {
  [[ -n "$manager_pid" ]] && kill "$manager_pid" 2>/dev/null
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display number no other server holds.
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do
  [[ -e /tmp/.X11-unix/X$display ]] && break
  sleep 0.1
done
openbox >"$work/openbox.log" 2>&1 &
manager_pid=$!
sleep 1

cp -a "$top/build/app/." "$work/program"
rm -f "$work/program/data/data.mdb"
QT_QPA_PLATFORM=xcb "$top/build/src/take-screenshots" "$work/program" "$pictures"
echo "Pictures in $pictures"

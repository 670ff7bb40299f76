#!/usr/bin/env bash
# Builds the program and runs every benchmark of bench/ in turn, or the named ones,
# printing their figures. Run it on a quiet machine: the figures are wall-clock times.
#   scripts/bench.sh [name...]        (names as in bench/<name>.cpp)
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"

names=("$@")
if ((${#names[@]} == 0)); then
  for source in "$top"/bench/*.cpp; do
    names+=("$(basename "$source" .cpp)")
  done
fi
for name in "${names[@]}"; do
  echo "== $name"
  # Some benchmarks lay out pages and fonts: they need Qt's GUI, without a screen.
  QT_QPA_PLATFORM=offscreen "$top/build/bench/bench_$name"
done

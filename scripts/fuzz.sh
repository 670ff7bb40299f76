#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ into build-fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given seconds (default 600), two at
# a time. Seeds come from tests/fuzzcorpus/<target>/; an input that crashes, hangs or
# exhausts memory is written there too, so ./test.sh replays it from then on. The
# corpus a run grows is kept in build-fuzz/corpus/<target>/ for the next run.
#   scripts/fuzz.sh [seconds-per-target] [target...]
set -euo pipefail

seconds=${1:-600}
shift || true
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$top/build-fuzz

# The program's own packages, and clang with its sanitizer and libFuzzer runtimes.
read -r -a packages <<<"$("$top/scripts/setup.sh" --list-packages)"
packages+=(clang libclang-rt-14-dev)
# shellcheck source=scripts/packages.sh
source "$top/scripts/packages.sh"
install_missing_packages "${packages[@]}"

cmake -S "$top" -B "$build" -DFUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target fuzzers

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in "$top"/fuzz/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

# The longest input of each target: a report template is a few kilobytes, the rest
# are a line, a statement or a small file.
max_len() {
  case "$1" in
    reporttemplate) echo 65536 ;;
    *) echo 4096 ;;
  esac
}

run_target() {
  local target=$1
  local seeds=$top/tests/fuzzcorpus/$target
  local corpus=$build/corpus/$target
  mkdir -p "$corpus" "$build/logs"
  # An input that takes over 10 s is a hang; -rss_limit_mb stops a memory blow-up.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LANG=C.UTF-8 \
    "$build/fuzz/fuzz_$target" "$corpus" "$seeds" \
      -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$seeds/" -print_final_stats=1 \
      >"$build/logs/$target.log" 2>&1
}

# Two at a time, each pair waited for; a target that finds something does not stop the others.
failed=()
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  pair=("${targets[@]:i:2}")
  pids=()
  for target in "${pair[@]}"; do
    echo "Fuzzing $target for $seconds s (log: build-fuzz/logs/$target.log)"
    run_target "$target" &
    pids+=($!)
  done
  for j in "${!pids[@]}"; do
    wait "${pids[$j]}" || failed+=("${pair[$j]}")
  done
done

for target in "${targets[@]}"; do
  grep -E '^stat::number_of_executed_units|^Done|SUMMARY' "$build/logs/$target.log" | sed "s/^/$target: /" || true
done
if ((${#failed[@]})); then
  echo "Found faults in: ${failed[*]} (inputs in tests/fuzzcorpus/<target>/, logs in build-fuzz/logs/)"
  exit 1
fi
echo "No faults found."

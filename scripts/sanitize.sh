#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs every test headless
# under them. Exits non-zero when the build fails, a test fails, or a sanitizer
# reports a fault (each report aborts the test program that caused it).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian packages are the ones scripts/setup.sh installs; only the missing
# ones are installed.
read -r -a packages <<<"$("$top/scripts/setup.sh" --list-packages)"
# shellcheck source=scripts/packages.sh
source "$top/scripts/packages.sh"
install_missing_packages "${packages[@]}"

# Set before the build too: the build runs make-account-set to lay out the
# program directory, and that program is sanitized as well.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen

build="$top/build-sanitize"
# Warnings stay warnings here: with the sanitizers GCC reports uninitialised values
# it cannot prove (std::variant copies); the normal build is the one kept warning-free.
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON -DWARNINGS_AS_ERRORS=OFF
cmake --build "$build" -j"$(nproc)"

cd "$build"
ctest --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer (float-to-int overflow
# included) in its own build folder and runs the whole test suite on that build. Leaks inside the GL
# driver, dbus and fontconfig at exit are suppressed (scripts/lsan.supp); nothing of the game's is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${COASTER_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/setup.sh" --packages-only
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOASTER_SANITIZE=ON -DCOASTER_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 900

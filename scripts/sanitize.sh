#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer (float-to-int overflow
# included) in its own build folder and runs the whole test suite on that build. Leaks inside dbus
# and fontconfig at exit are suppressed (scripts/lsan.supp); nothing of the game's is. The tests that
# draw through OpenGL run without leak checks: the Mesa driver's allocations come from code without
# frame pointers, so LeakSanitizer cannot trace them to the driver to suppress them, and they are the
# driver's own (freed at exit or never, as the driver sees fit).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${COASTER_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/setup.sh" --packages-only
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOASTER_SANITIZE=ON -DCOASTER_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
drawing='^(DrawingTest|CameraTest|TextTest|WindowRunTest|CullingTest)\.'
cd "$build"
status=0
ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1" ctest --output-on-failure -j "$(nproc)" --timeout 900 \
  -E "$drawing" || status=1
ASAN_OPTIONS="detect_leaks=0:strict_string_checks=1" ctest --output-on-failure -j "$(nproc)" --timeout 900 \
  -R "$drawing" || status=1
exit $status

#!/usr/bin/env bash
# Builds the project with clang, AddressSanitizer and UndefinedBehaviorSanitizer (float-to-int
# overflow included) in its own build folder and runs the whole test suite on that build.
#
#   scripts/sanitize.sh                      build, then run every test
#   scripts/sanitize.sh --build-only [T...]  configure and build only (targets T, default all)
#
# The folder holds the libraries, the tests and the libFuzzer targets (scripts/fuzz.sh uses it too);
# no benchmarks. It is compiled at -O1 with line tables only, which keeps the build short and the
# reports' stacks exact. Leaks that LeakSanitizer finds at exit inside the GL driver, dbus and
# fontconfig are suppressed (scripts/lsan.supp); nothing of the game's is. The Mesa libraries are
# loaded into every test from the start, so that they stay mapped after the program closes its GL
# display: a leak report taken at exit then names them instead of an unknown module.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${COASTER_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/setup.sh" --packages-only
flags="-O1 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" \
  -DCOASTER_SANITIZE=ON -DCOASTER_FUZZ=ON -DCOASTER_BUILD_TESTS=ON -DCOASTER_BUILD_BENCH=OFF >/dev/null
if [[ "${1:-}" == "--build-only" ]]; then
  shift
  targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$build" -j "$(nproc)" "${targets[@]}"
  exit 0
fi
cmake --build "$build" -j "$(nproc)"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:exitcode=86"
libs="/usr/lib/$(gcc -print-multiarch 2>/dev/null || echo "$(uname -m)-linux-gnu")"
preload=()
for lib in "$libs/dri/swrast_dri.so" "$libs/libEGL_mesa.so.0" "$libs/libGLX_mesa.so.0"; do
  [[ -e "$lib" ]] && preload+=("$lib")
done
export LD_PRELOAD="$(IFS=:; echo "${preload[*]}")"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 900

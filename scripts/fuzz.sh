#!/usr/bin/env bash
# Fuzzes the data readers with libFuzzer on a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer: the scene reader with its builders and templates, the input-script
# reader, and the stored-value decoding of the saved-progress file.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    SECONDS per target (default 600); TARGET of
#                                            scene_reader, input_script, stored_values (default all)
#
# Each target starts from its seeds (the project's own files) and keeps its corpus under
# build-fuzz/corpus/TARGET between runs. An input that crashes, hangs or leaks is saved under
# build-fuzz/findings/TARGET/; once fixed, copy it into fuzz/regressions/TARGET/, where the
# FuzzReplay tests of the ordinary build run it from then on.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${COASTER_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-600}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(scene_reader input_script stored_values)

"$root/scripts/setup.sh" --packages-only
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOASTER_FUZZ=ON \
  -DCOASTER_BUILD_TESTS=OFF -DCOASTER_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

declare -A seeds=(
  [scene_reader]="$root/content/scenes $root/content/templates $root/content/animations"
  [input_script]="$root/content/scripts $root/tests/app/scripts"
  [stored_values]="$root/fuzz/seeds/stored_values"
)
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t" findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $t for $seconds s"
  # shellcheck disable=SC2086
  if ! "$build/fuzz/fuzz_$t" "$corpus" ${seeds[$t]} "$root/fuzz/regressions/$t" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 -artifact_prefix="$findings/" \
      > "$build/fuzz_$t.log" 2>&1; then
    echo "fuzz: $t found a failure; see $build/fuzz_$t.log and $findings/" >&2
    failed=1
  fi
  grep -E "^stat::number_of_executed_units|^Done" "$build/fuzz_$t.log" || true
done
exit $failed

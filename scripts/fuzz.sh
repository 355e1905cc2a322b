#!/usr/bin/env bash
# Fuzzes the data readers with libFuzzer on the clang AddressSanitizer + UndefinedBehaviorSanitizer
# build of scripts/sanitize.sh: the scene reader with its builders and templates, the input-script
# reader, and the stored-value decoding of the saved-progress file. The targets run side by side,
# each at low priority.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]    SECONDS per target (default 600); TARGET of
#                                            scene_reader, input_script, stored_values (default all)
#
# Each target starts from its seeds (the project's own files) and the cases found before
# (fuzz/regressions/TARGET), and keeps its corpus under build-sanitize/fuzz-corpus/TARGET between
# runs. An input that crashes, hangs or leaks is saved under build-sanitize/fuzz-findings/TARGET/;
# once fixed, copy it into fuzz/regressions/TARGET/, where the FuzzReplay tests run it from then on.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${COASTER_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
seconds="${1:-600}"
shift || true
targets=("$@")
((${#targets[@]})) || targets=(scene_reader input_script stored_values)

"$root/scripts/sanitize.sh" --build-only "${targets[@]/#/fuzz_}"

declare -A seeds=(
  [scene_reader]="$root/content/scenes $root/content/templates $root/content/animations"
  [input_script]="$root/content/scripts $root/tests/app/scripts"
  [stored_values]="$root/fuzz/seeds/stored_values"
)
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
pids=()
for t in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$t" findings="$build/fuzz-findings/$t"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: $t for $seconds s"
  # shellcheck disable=SC2086
  nice -n 10 "$build/fuzz/fuzz_$t" "$corpus" ${seeds[$t]} "$root/fuzz/regressions/$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 \
    -artifact_prefix="$findings/" >"$build/fuzz_$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if ! wait "${pids[$i]}"; then
    echo "fuzz: $t found a failure; see $build/fuzz_$t.log and $build/fuzz-findings/$t/" >&2
    failed=1
  fi
  echo "fuzz: $t: $(grep -E "^stat::number_of_executed_units" "$build/fuzz_$t.log" | awk '{print $2}') runs," \
    "$(grep -cE "^#[0-9]+.*(NEW|REDUCE)" "$build/fuzz_$t.log") corpus changes"
done
exit $failed

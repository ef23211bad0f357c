#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, ASan, UBSan) and runs each for a
# bounded time from its committed seeds. Exits non-zero if any target crashes; the
# crashing input is left in build-fuzz/crashes/<target>/ to become a regression file.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(midi_events settings_reader dispatcher)
build="${QUIBO_FUZZ_BUILD:-build-fuzz}"

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBO_FUZZ=ON -DQUIBO_WERROR=ON -DQUIBO_BUILD_EDITOR=OFF \
  -DQUIBO_BUILD_BENCH=OFF -DQUIBO_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" -j2 --target $(printf '%s_fuzzer ' "${targets[@]}")

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
failed=0
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$work" "$crashes"
  echo "== $target: ${seconds}s"
  # The seeds stay untouched; what the run learns goes to the working corpus.
  if ! "$build/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$work" "tests/fuzz/corpus/$target" 2>"$build/$target.log"; then
    echo "!! $target crashed; input kept in $crashes/"
    tail -n 40 "$build/$target.log"
    failed=1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$build/$target.log" || true
done
exit $failed

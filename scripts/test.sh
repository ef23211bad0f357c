#!/usr/bin/env bash
# Builds and runs the whole test suite: a release build, both Windows builds with their
# tests under wine, the same tests under AddressSanitizer with UndefinedBehaviorSanitizer,
# the thread tests under ThreadSanitizer, and a bounded run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_dependencies.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUIBO_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
summaries="$(mktemp)"
(cd build && ctest --output-on-failure -j"$jobs") | tee -a "$summaries"

# Needs the release build above: the Windows renders are compared with its renders.
scripts/test_windows.sh | tee -a "$summaries"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUIBO_SANITIZE=address,undefined -DQUIBO_WERROR=ON \
  -DQUIBO_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1 \
  ctest --output-on-failure -j"$jobs") | tee -a "$summaries"

scripts/tsan.sh
scripts/fuzz.sh "${QUIBO_FUZZ_SECONDS:-60}"

# One closing line over the four CTest runs: Linux release, Windows x86 and x64 and
# the sanitizers (the sanitizer and fuzz stages stop the script on any failure before
# this point).
awk '/tests passed, .* tests failed out of/ {total += $NF; failed += $4}
     END {printf "tests: %d passed, %d failed\n", total - failed, failed}' "$summaries"

#!/usr/bin/env bash
# Builds the plug-ins and the thread tests with ThreadSanitizer into build-tsan/ and
# runs them: the stress test (every kind of caller at once) for a few seconds, the
# many-instances test, our host's own two-thread tests, and an LV2 plug-in saved while it
# runs. The first report stops the
# run with a non-zero exit.
#   QUIBO_TSAN_BUILD      build folder (default build-tsan)
#   QUIBO_STRESS_SECONDS  length of the stress run (default 4)
#   JOBS                  compile jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QUIBO_TSAN_BUILD:-build-tsan}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUIBO_SANITIZE=thread -DQUIBO_WERROR=ON -DQUIBO_BUILD_BENCH=OFF \
  -DQUIBO_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-2}" --target thread_stress_test instances_test host_tests Quibo QuiboFX \
  lv2_tests

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export QUIBO_STRESS_SECONDS="${QUIBO_STRESS_SECONDS:-4}"
"$build/tests/realtime/thread_stress_test"
"$build/tests/realtime/instances_test"
"$build/host/host_tests" --gtest_filter='PluginHost.*'
XDG_CONFIG_HOME="$(mktemp -d)" "$build/tests/lv2/lv2_tests" --gtest_filter='Lv2Test.SavingWhileRunningSeesWholeSettings'
echo "ThreadSanitizer: no report"

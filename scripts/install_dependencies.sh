#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, if missing.
set -euo pipefail
"$(dirname "$0")/install_missing_packages.sh" build-essential cmake pkg-config libstb-dev lv2-dev liblilv-dev lilv-utils sordi \
  jalv jackd2 libjack-jackd2-dev \
  libcairo2-dev libx11-dev fonts-dejavu-core libsndfile1-dev libgtest-dev libbenchmark-dev xvfb xdotool \
  imagemagick x11-apps clang libclang-rt-14-dev
# Headless Ardour (ardour7-lua) for the tests that play the LV2 bundle in a real host,
# without the extras its GUI recommends.
"$(dirname "$0")/install_missing_packages.sh" --no-recommends ardour

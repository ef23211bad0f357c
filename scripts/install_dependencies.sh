#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, if missing.
set -euo pipefail
packages=(build-essential cmake pkg-config libpng-dev zlib1g-dev libcairo2-dev libx11-dev
  fonts-dejavu-core libsndfile1-dev libgtest-dev libbenchmark-dev xvfb xdotool imagemagick
  x11-apps clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

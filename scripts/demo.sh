#!/usr/bin/env bash
# Installs what is missing, builds both plug-ins and renders the demo through each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_dependencies.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p out
build/host/quibo-render --plugin build/Quibo.so --demo -o out/demo-instrument.wav
build/host/quibo-render --plugin build/QuiboFX.so --program 2 --input out/demo-instrument.wav -o out/demo-effect.wav
echo
echo "Plug-ins:     $(pwd)/build/Quibo.so  $(pwd)/build/QuiboFX.so"
echo "Demo renders: $(pwd)/out/demo-instrument.wav  $(pwd)/out/demo-effect.wav"
echo "Install for your user: cmake --install build --prefix ~/.local, or copy the two .so files into ~/.vst"

#!/usr/bin/env bash
# Installs what is missing, builds both plug-ins and renders the demo through each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_dependencies.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p out
for program in 0 1 2 3 4 5 6 7; do
  build/host/quibo-render --plugin build/Quibo.so --demo --program "$program" -o "out/demo-program-$program.wav"
done
build/host/quibo-render --plugin build/QuiboFX.so --program 2 --input out/demo-program-0.wav -o out/demo-effect.wav
# The same through the LV2 bundle, loaded as an LV2 host loads it; the samples must match
# (the files' headers hold the time they were written).
lv2_same=yes
for program in 0 1 2 3 4 5 6 7; do
  build/host/quibo-render-lv2 --bundles build/lv2-bundles --demo --preset $((program + 1)) \
    -o "out/lv2-demo-program-$program.wav" --compare "out/demo-program-$program.wav" >/dev/null || lv2_same=no
done
build/host/quibo-render-lv2 --bundles build/lv2-bundles --effect --preset 3 --input out/demo-program-0.wav \
  -o out/lv2-demo-effect.wav --compare out/demo-effect.wav >/dev/null || lv2_same=no
echo
echo "Plug-ins:     $(pwd)/build/Quibo.so  $(pwd)/build/QuiboFX.so"
echo "Demo renders: $(pwd)/out/demo-program-0.wav ... demo-program-7.wav (one per factory program)"
echo "              $(pwd)/out/demo-effect.wav (program 0 played through QuiboFX.so with every pedal on)"
echo "LV2 bundle:   $(pwd)/build/lv2-bundles/Quibo.lv2   (urn:quibo:clavi and urn:quibo:clavi-fx)"
echo "LV2 renders:  $(pwd)/out/lv2-demo-program-0.wav ... lv2-demo-effect.wav; the same samples as above: $lv2_same"
echo "Install for your user: cmake --build build --target install-user   (both into ~/.vst, the bundle into ~/.lv2)"
# The Windows DLLs too, where the cross compilers are installed.
if command -v i686-w64-mingw32-g++-posix >/dev/null && command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "Windows:      $(scripts/release_windows.sh)   (x86/ and x64/ pairs, INSTALL.txt)"
else
  echo "Windows:      scripts/release_windows.sh installs mingw-w64 and writes out/Quibo-1.1-windows.zip"
fi

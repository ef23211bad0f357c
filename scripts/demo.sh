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
echo
echo "Plug-ins:     $(pwd)/build/Quibo.so  $(pwd)/build/QuiboFX.so"
echo "Demo renders: $(pwd)/out/demo-program-0.wav ... demo-program-7.wav (one per factory program)"
echo "              $(pwd)/out/demo-effect.wav (program 0 played through QuiboFX.so with every pedal on)"
echo "Install for your user: cmake --build build --target install-user   (copies both into ~/.vst)"
# The Windows DLLs too, where the cross compilers are installed.
if command -v i686-w64-mingw32-g++-posix >/dev/null && command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "Windows:      $(scripts/release_windows.sh)   (x86/ and x64/ pairs, INSTALL.txt)"
else
  echo "Windows:      scripts/release_windows.sh installs mingw-w64 and writes out/Quibo-1.1-windows.zip"
fi

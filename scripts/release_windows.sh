#!/usr/bin/env bash
# Writes out/Quibo-1.1-windows.zip: the 32-bit pair in x86/, the 64-bit pair in x64/
# the installation text and the fonts' licence. Builds both with mingw-w64 (installing it if missing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_windows_dependencies.sh
jobs="$(nproc)"
[ "$jobs" -gt 2 ] || jobs=2
version="$(sed -n 's/^project(Quibo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

for target in x86:i686 x64:x86_64; do
  folder="${target%%:*}"
  dir="build-release-$folder"
  cmake --no-warn-unused-cli -S . -B "$dir" --toolchain "cmake/mingw-w64-${target#*:}.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DQUIBO_BUILD_TESTS=OFF -DQUIBO_BUILD_HOST=OFF >/dev/null
  cmake --build "$dir" -j"$jobs" >/dev/null
  mkdir -p "$stage/$folder"
  cp "$dir/Quibo.dll" "$dir/QuiboFX.dll" "$stage/$folder/"
done
# Windows readers expect CR LF in a text file. The editor's typefaces are built into
# the DLLs; their licence travels with them.
sed 's/$/\r/' packaging/windows/INSTALL.txt > "$stage/INSTALL.txt"
sed 's/$/\r/' /usr/share/doc/fonts-dejavu-core/copyright > "$stage/FONTS-LICENSE.txt"

mkdir -p out
zip="$(pwd)/out/Quibo-$version-windows.zip"
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip INSTALL.txt FONTS-LICENSE.txt x86 x64)
echo "$zip"

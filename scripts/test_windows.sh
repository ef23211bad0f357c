#!/usr/bin/env bash
# Builds the Windows DLLs and quibo-render.exe for 32-bit and 64-bit Windows with
# mingw-w64 and runs their tests under wine: the portable suites, the DLLs loaded
# through their entry point, their exports and imports, the settings file on Windows
# paths, the reference performances and the editor's pictures compared with the
# Linux build's. Installs
# what it needs first. Expects the Linux release build in build/ (scripts/test.sh
# makes it), whose renders the Windows ones are held to.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_windows_dependencies.sh --with-wine
jobs="$(nproc)"
[ "$jobs" -gt 2 ] || jobs=2

linux_build="${QUIBO_LINUX_BUILD:-build}"
if [ ! -f "$linux_build/CMakeCache.txt" ]; then
  cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$linux_build" --target write_reference_renders write_editor_scenes -j"$jobs" >/dev/null
renders="$(pwd)/$linux_build/linux-reference-renders"
"$linux_build/tests/write_reference_renders" "$renders"
scenes="$(pwd)/$linux_build/linux-editor-scenes"
"$linux_build/tests/editor/write_editor_scenes" "$scenes" >/dev/null

# The prefix lives outside the clone; the persistent wineserver ends with this script.
prefix="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quibo-wine}"
WINEPREFIX="$prefix" scripts/wine_prefix.sh >/dev/null
# One X server for the editor tests of both bitnesses; wine opens every window on it.
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
xvfb=$!
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do grep -q . "$display_file" && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$display_file")"

# One bitness after the other: they share the wineserver.
for target in win32:i686 win64:x86_64; do
  dir="build-${target%%:*}"
  # Every run starts without a settings file in %APPDATA%\Quibo: one left there would be
  # read by every fresh copy of the DLLs.
  rm -rf "$prefix"/drive_c/users/*/AppData/Roaming/Quibo
  cmake --no-warn-unused-cli -S . -B "$dir" --toolchain "cmake/mingw-w64-${target#*:}.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQUIBO_LINUX_RENDERS="$renders" \
    -DQUIBO_LINUX_SCENES="$scenes" >/dev/null
  cmake --build "$dir" -j"$jobs"
  # The first window starts wine's desktop process, which keeps the output it inherits
  # open: let that be /dev/null rather than CTest's pipe.
  WINEPREFIX="$prefix" cmake/wine-run.sh "$dir/host/quibo-render.exe" --gui --gui-seconds 0.2 "$dir/Quibo.dll" \
    >/dev/null 2>&1 </dev/null || true
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
done

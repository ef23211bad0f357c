#!/usr/bin/env bash
# Installs the cross compilers the Windows builds need, if missing; with --with-wine
# also wine, an X server for its windows and GoogleTest's sources for running the
# tests (wine32 is an i386 package: that architecture is added first).
set -euo pipefail
packages=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
  binutils-mingw-w64-x86-64 libstb-dev fonts-dejavu-core)
if [ "${1:-}" = "--with-wine" ]; then
  packages+=(googletest wine wine32:i386 wine64 xvfb)
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd dpkg --add-architecture i386
  fi
fi
"$(dirname "$0")/install_missing_packages.sh" --no-recommends "${packages[@]}"

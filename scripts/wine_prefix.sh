#!/usr/bin/env bash
# Prepares the wine prefix the Windows tests run in, outside the source tree (made
# once, about 20 s), with what unattended runs need: a crash ends the program at once
# instead of opening a dialog that waits for ever. Then starts a persistent wineserver
# with its output away from any pipe: wine's background processes keep the first
# caller's stdout open, and CTest or $(...) would wait on them.
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quibo-wine}"
export WINEDEBUG="-all"
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  timeout 300 wineboot -i >/dev/null 2>&1
  timeout 60 wineserver -w
fi
# (A server that is already running answers with an error, and serves as well.)
wineserver -p >/dev/null 2>&1 </dev/null || true
timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null
# Without a window manager (Xvfb), a managed top-level window makes every
# DestroyWindow wait two seconds for an answer that never comes.
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null
echo "$WINEPREFIX"

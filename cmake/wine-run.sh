#!/bin/sh
# Runs one Windows program under wine for CTest and the scripts: a private prefix
# outside the source tree, no crash dialog to wait on (set up by scripts/wine_prefix.sh),
# and a time limit so that a hang fails instead of stalling the run.
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/quibo-wine}"
export WINEDEBUG="${WINEDEBUG:--all,err+module}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec timeout -k 5 "${QUIBO_WINE_TIMEOUT:-600}" wine "$@"

#!/bin/sh
# What a Windows host sees of a plug-in DLL before loading it: exactly the two entry
# exports, imports from Windows system DLLs only (a DLL needing libwinpthread-1.dll or
# libstdc++-6.dll fails to load with error 126 on a user's machine), and the version
# resource that names product, vendor and version.
# usage: check_dll_interface.sh OBJDUMP STRINGS DLL VERSION
set -eu
objdump="$1" strings="$2" dll="$3" version="$4"
failed=0
fail() { echo "$dll: $*" >&2; failed=1; }

table="$("$objdump" -p "$dll")"
exports="$(printf '%s\n' "$table" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] \([A-Za-z_@0-9]*\)$/\1/p' | sort | tr '\n' ' ')"
[ "$exports" = "VSTPluginMain main " ] || fail "exports are '$exports', not exactly VSTPluginMain and main"

system_dlls=" KERNEL32.dll USER32.dll GDI32.dll ADVAPI32.dll SHELL32.dll ole32.dll msvcrt.dll "
imports="$(printf '%s\n' "$table" | sed -n 's/^[[:space:]]*DLL Name: //p')"
[ -n "$imports" ] || fail "no import table found"
for name in $imports; do
  case "$system_dlls" in *" $name "*) ;; *) fail "imports $name, which is not a Windows system DLL" ;; esac
done

resource="$("$strings" -el -n 3 "$dll")"
for expected in ProductName Quibo CompanyName "Quibo Instruments, quibo.example" FileVersion "$version"; do
  printf '%s\n' "$resource" | grep -qxF "$expected" || fail "version resource lacks '$expected'"
done
[ "$failed" -eq 0 ] && echo "$dll: exports VSTPluginMain and main; imports $(echo $imports); version $version"
exit "$failed"

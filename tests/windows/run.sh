#!/usr/bin/env bash
# make test-windows: under headless wine, the unit tests of the Windows build, weapon-table.exe
# beside the Linux weapon-table, and the editor in a console beside the Linux editor.
# Usage: tests/windows/run.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build=$(realpath "$1")
windows_build=$(realpath "$2")

# A wine prefix of the build's own, made once; no X display, no debug output, and no offer to
# install Mono or Gecko (which would wait for a click that never comes).
export WINEPREFIX="$windows_build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "== making the wine prefix"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

echo "== unit tests (wine)"
(cd "$windows_build" && wine ./unit_tests.exe --gtest_brief=1)

echo "== weapon-table.exe beside weapon-table"
tests/windows/table_side_by_side.sh "$linux_build/weapon-table" "$windows_build/weapon-table.exe" \
  "$windows_build/side-by-side/table"

echo "== weapon-editor.exe beside weapon-editor"
tests/windows/editor_side_by_side.sh "$linux_build" "$windows_build/weapon-editor.exe" \
  "$windows_build/side-by-side/editor"

echo "== weapon-editor.exe's command line"
tests/windows/editor_command_line.sh "$windows_build/weapon-editor.exe"

#!/usr/bin/env bash
# Packs the Windows programs into BUILD/weapon-editor-windows.zip: both programs, the README,
# the licence when the tree has one, and the manuals as plain text, all text with CR LF line
# ends for Windows' editors.
# Usage: scripts/windows-zip.sh BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
# The version the build was configured with, wherever the tree keeps it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "windows-zip: no version in $build/CMakeCache.txt" >&2; exit 1; }
folder="$build/weapon-editor-$version-windows"
rm -rf "$folder" "$build/weapon-editor-windows.zip"
mkdir -p "$folder"
cp "$build/weapon-editor.exe" "$build/weapon-table.exe" "$folder/"

crlf() { sed 's/$/\r/' >"$1"; }
crlf "$folder/README.txt" <README.md
if [[ -f LICENSE ]]; then crlf "$folder/LICENSE.txt" <LICENSE; fi
for page in weapon-editor weapon-table; do
  # The page laid out for an 80-column terminal, with no bold or underline left in it.
  groff -man -Tutf8 -P-cbou -rLL=78n -rHY=0 "man/$page.1" | crlf "$folder/$page.txt"
done

(cd "$build" && zip -q -r -X weapon-editor-windows.zip "$(basename "$folder")")
echo "$build/weapon-editor-windows.zip"

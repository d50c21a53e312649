#!/usr/bin/env bash
# Starts the built editor on a game directory. Only the demo directory is ever made, on first
# use; any other directory must be there already, and the editor refuses one that is not.
set -euo pipefail
build=$1
game=$2
demo=$3
if [[ "$game" == "$demo" && ! -e "$game" ]]; then
  mkdir -p "$game"
  "$build/weapon-table" demo "$game"
fi
exec "$build/weapon-editor" -- "$game"

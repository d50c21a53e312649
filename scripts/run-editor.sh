#!/usr/bin/env bash
# Starts the built editor in a game directory; the demo directory is made on first use.
set -euo pipefail
build=$1
game=$2
if [[ ! -d "$game" ]]; then
  mkdir -p "$game"
  if [[ -x "$build/weapon-table" ]]; then
    "$build/weapon-table" demo "$game"
  fi
fi
editor=$(realpath "$build/weapon-editor")
cd "$game"
exec "$editor"

#!/usr/bin/env bash
# Runs the benchmarks of a build made beforehand (`make bench` builds first) and prints a table.
# usage: bench/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/run.sh BUILD_DIR}
bench=$build/bench/editor_bench
editor=$build/weapon-editor
if [[ ! -x $bench || ! -x $editor ]]; then
  echo "bench/run.sh: $bench or $editor is missing; build first (make build)" >&2
  exit 1
fi
exec "$bench" "$(realpath "$editor")"

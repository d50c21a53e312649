#!/usr/bin/env bash
# Runs the tests of each build folder given, all folders at once:
#   scripts/run-tests.sh JOBS FOLDER...
# Each ctest runs JOBS tests at a time and writes into FOLDER/ctest.log, which is printed, folder
# by folder, once all have ended. Most tests of an optimised build wait on a screen while a
# sanitizer build's keep the processors busy, so side by side they take little more than the
# slower one alone. Exits 1 if any folder's tests failed.
set -uo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: scripts/run-tests.sh JOBS FOLDER..." >&2
  exit 2
fi
jobs=$1
shift
echo "Running the tests of $* side by side, $jobs at a time in each"
pids=()
for folder in "$@"; do
  ctest --test-dir "$folder" --output-on-failure -j"$jobs" >"$folder/ctest.log" 2>&1 &
  pids+=($!)
done
failed=()
for index in "${!pids[@]}"; do
  wait "${pids[$index]}" || failed+=("${@:index+1:1}")
done
for folder in "$@"; do
  echo "== $folder"
  cat "$folder/ctest.log"
done
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "Tests failed in: ${failed[*]}" >&2
  exit 1
fi

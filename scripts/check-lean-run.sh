#!/usr/bin/env bash
# Runs `make run` in a fresh clone of this repository's HEAD with a pseudo-terminal (script(1))
# as the terminal, on a game directory that is not there, so that the editor refuses it once the
# packages step and the build are done; then checks that only the two programs were configured
# and built: no target of the tests or the benchmarks, neither GoogleTest nor libvterm looked for.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=build-ci-lean
rm -rf "$folder"
git clone -q . "$folder"
cd "$folder"

status=0
script -qefc "make run GAME=/no/such/game" typescript >/dev/null || status=$?
grep -q "cannot open the game directory '/no/such/game'" typescript ||
  { cat typescript; echo "check-lean-run: the editor did not run" >&2; exit 1; }
[[ $status -ne 0 ]] || { echo "check-lean-run: make run took a missing game" >&2; exit 1; }

fail=0
if ninja -C build -t targets all | grep -E '^(tests|bench)/'; then
  echo "check-lean-run: test or benchmark targets were configured" >&2
  fail=1
fi
programs=$(find build -type f -executable -not -path '*/CMakeFiles/*' -printf '%f\n' | sort)
if [[ $programs != $'weapon-editor\nweapon-table' ]]; then
  echo "check-lean-run: built programs: $programs" >&2
  fail=1
fi
if grep -E '^(GTest_DIR|VTERM_FOUND)' build/CMakeCache.txt; then
  echo "check-lean-run: the test packages were looked for" >&2
  fail=1
fi
exit "$fail"

#!/usr/bin/env bash
# weapon-editor.exe's command line, which has the console's drawing options the Linux editor
# lacks: its help lists them within 23 lines, the manual's OPTIONS and the README name every
# option the help lists, and the options are read as options (they are not the one argument).
# Usage: editor_command_line.sh WEAPON_EDITOR_EXE
set -euo pipefail
cd "$(dirname "$0")/../.."
editor=$(realpath "$1")
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

help=$(wine "$editor" --help)
[[ $(wc -l <<<"$help") -le 23 ]] || fail "the help is longer than 23 lines"
# The leading words of each line that begins with two spaces and a dash.
options=$(sed -n 's/^  \(-[^ ,]*\(, -[^ ,]*\)*\).*/\1/p' <<<"$help" | tr ',' '\n' | tr -d ' ')
grep -qx -- --vt <<<"$options" || fail "the help lists no --vt"
grep -qx -- --no-vt <<<"$options" || fail "the help lists no --no-vt"
manual=$(MANWIDTH=400 man --nh --nj -l man/weapon-editor.1 2>/dev/null | sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g')
manual_options=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$manual")
for option in $options; do
  grep -q -- "\(^\|[^-[:alnum:]]\)$option\([^-[:alnum:]]\|$\)" <<<"$manual_options" ||
    fail "the manual's OPTIONS lack $option"
  grep -q -- "\(^\|[^-[:alnum:]]\)$option\([^-[:alnum:]]\|$\)" README.md || fail "README.md lacks $option"
done

# STATUS, STDERR-START and the arguments of each case.
check() {
  local status=$1 message=$2 got
  shift 2
  set +e
  got=$(wine "$editor" "$@" 2>&1 >/dev/null)
  local code=$?
  set -e
  [[ $code == "$status" && $got == "$message"* ]] ||
    fail "weapon-editor.exe $*: status $code, '$got' (wanted $status, '$message')"
}
check 0 "" --vt --help
check 0 "" --no-vt --version
check 2 "weapon-editor: one argument at most; also given 'b'" --vt a b
check 2 "weapon-editor: cannot open the game directory 'none': " --no-vt none
check 2 "weapon-editor: cannot open the game directory '--vt': " -- --vt
check 2 "weapon-editor: unknown argument '--vt=on'" --vt=on
[[ $failed == 0 ]] && echo "ok: weapon-editor.exe's command line and its documentation"
exit "$failed"

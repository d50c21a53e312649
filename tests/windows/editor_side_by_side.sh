#!/usr/bin/env bash
# The editor end to end: the Linux weapon-editor in a terminal and weapon-editor.exe under wine
# in a console (wine's console drawn into a terminal), both in tmux at 80x25 on copies of the
# same demo game, given the same keys. After each step both screens must reach the state the
# step waits for and then show the same characters in the same colours; at the end both must
# exit with the same status and leave the five files byte for byte alike, with the edits in all
# of them. Then Ctrl+C at a prompt, and last weapon-editor.exe --vt, whose screen wine cannot
# show as Windows would (see there). The Linux editor keeps its change journal in a folder of
# the step's own, the Windows one in the wine prefix's.
# Usage: editor_side_by_side.sh LINUX_BUILD WEAPON_EDITOR_EXE WORK_DIRECTORY
set -euo pipefail

linux_build=$(realpath "$1")
windows_editor=$(realpath "$2")
work=$3
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
"$linux_build/weapon-table" demo "$work/pristine" >/dev/null

socket="windows-e2e-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT

# Starts both editors at 80x25, each on a fresh copy of the demo game in work/NAME/; what
# follows NAME goes to weapon-editor.exe before the game directory.
startEditors() {
  local name=$1
  shift
  tmux_ kill-session -t linux 2>/dev/null || true
  tmux_ kill-session -t windows 2>/dev/null || true
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name"
  cp -r "$work/pristine" "$work/$name/linux"
  cp -r "$work/pristine" "$work/$name/windows"
  tmux_ new-session -d -x 80 -y 25 -s linux -c "$work/$name/linux" \
    "exec env LANG=C.UTF-8 XDG_STATE_HOME='$work/$name/linux-state' '$linux_build/weapon-editor' ."
  tmux_ set-option -g remain-on-exit on
  tmux_ new-session -d -x 80 -y 25 -s windows -c "$work/$name/windows" \
    "exec wine '$windows_editor' $* ."
}

# Waits (at most 60 s) until both programs have ended and tmux knows how. tmux takes a pane
# for dead once its terminal is closed, which wine does before its process has ended: the exit
# status or signal is there only once the process has been reaped.
ended() {
  [[ $(tmux_ display-message -p -t "$1" '#{pane_dead}#{pane_dead_status}#{pane_dead_signal}') == 1?* ]]
}
waitForBothToEnd() {
  for _ in $(seq 600); do
    ended linux && ended windows && return 0
    sleep 0.1
  done
  echo "FAILED: the editors did not end"
  exit 1
}

# Whether both copies of the five files are alike, and whether they still are the demo's.
filesAlike() {
  local name
  for name in OBPZ OBBR OBMA OBJA OBUS; do
    cmp "$work/$1/linux/$name" "$work/$1/windows/$name" || return 1
  done
}
unchanged() {
  local name
  for name in OBPZ OBBR OBMA OBJA OBUS; do
    cmp -s "$work/pristine/$name" "$work/$1/$name" || return 1
  done
}

# What each cell shows, character and colours (tests/windows/screen_cells.pl).
cells=$(dirname "$(realpath "$0")")/screen_cells.pl
screen() { tmux_ capture-pane -p -e -t "$1" | "$cells"; }

text() { tmux_ capture-pane -p -t "$1"; }

# Waits (at most 60 s, looking again every 0.1 s) until both screens hold the text and agree.
waitFor() {
  local wanted=$1 step=$2
  for _ in $(seq 600); do
    if [[ $(text linux) == *"$wanted"* && $(text windows) == *"$wanted"* &&
      $(screen linux) == "$(screen windows)" ]]; then
      echo "ok: $step"
      return 0
    fi
    sleep 0.1
  done
  echo "FAILED: $step (waiting for '$wanted')"
  diff <(screen linux) <(screen windows) || true
  exit 1
}

# Both programs end: the same status, and the five files of work/NAME alike, changed in each.
agreeAtTheEnd() {
  waitForBothToEnd
  linux_status=$(tmux_ display-message -p -t linux '#{pane_dead_status}')
  windows_status=$(tmux_ display-message -p -t windows '#{pane_dead_status}')
  windows_signal=$(tmux_ display-message -p -t windows '#{pane_dead_signal}')
  echo "exit statuses: linux $linux_status, windows $windows_status${windows_signal:+, signal $windows_signal}"
  [[ -n $linux_status && $linux_status == "$windows_status" ]]
  filesAlike "$1"
  for side in linux windows; do
    if unchanged "$1/$side"; then
      echo "FAILED: the $side editor changed nothing"
      exit 1
    fi
  done
}

keys() {
  tmux_ send-keys -t linux "$@"
  tmux_ send-keys -t windows "$@"
}

startEditors edit
waitFor "press any key to continue" "the title"
keys x
waitFor "Weapon Number:           1" "the weapon screen"
keys n
waitFor "Weapon Number:           2" "next weapon"
keys n
waitFor "Weapon Number:           3" "next weapon again"
keys l
waitFor "Weapon Number:           2" "last weapon"
keys s
waitFor "Enter Weapon Number" "the select prompt"
keys 7 Enter
waitFor "Weapon Number:           7" "weapon 7 selected"
keys g
waitFor "Enter new range" "the range prompt"
keys 1 2 3 Enter
waitFor "Range:            123" "the range edited"
keys a
waitFor "Enter new" "the name prompt"
keys -l "Ré ♥ Gun"
keys Enter
waitFor "Ré ♥ Gun" "the name edited, with é and a typed ♥"
keys d
waitFor "Enter new" "the AP prompt"
keys Escape
waitFor "(q)  Quit" "Esc at a prompt"
keys v
waitFor "Press (s) to select" "the list of weapons"
keys Escape
waitFor "    44" "the list's next page"
keys s
waitFor "Enter Weapon Number" "select from the list"
keys 1 2 Enter
waitFor "Weapon Number:          12" "weapon 12 from the list"
keys q

agreeAtTheEnd edit
echo "ok: the screens, the statuses and the five files agree"

# Ctrl+C at a prompt, with a value half typed, ends both without writing: Linux by SIGINT,
# Windows with the status of a program ended by Ctrl+C (0xC000013A, of which wine passes on the
# low byte, 58).
startEditors break
waitFor "press any key to continue" "the title"
keys x
waitFor "Weapon Number:           1" "the weapon screen"
keys g
waitFor "Enter new range" "the range prompt"
keys 5
waitFor "?5" "a value half typed at the range prompt"
keys C-c
waitForBothToEnd
linux_signal=$(tmux_ display-message -p -t linux '#{pane_dead_signal}')
windows_status=$(tmux_ display-message -p -t windows '#{pane_dead_status}')
windows_signal=$(tmux_ display-message -p -t windows '#{pane_dead_signal}')
echo "ended by: linux signal $linux_signal, windows status $windows_status${windows_signal:+, signal $windows_signal}"
[[ $linux_signal == 2 && $windows_status == 58 ]]
unchanged break/linux && unchanged break/windows
# weapon-editor.exe --vt writes VT sequences, which wine's console both passes on to the terminal
# and keeps as characters of its own, so that what it shows is a mixture of the two that cannot be
# compared. Each step waits for the Linux editor's screen, and for wine's to change from what it
# was before the keys, settle, and hold the text that shows the step was taken (a prompt opens
# only after the keys typed before it are thrown away, so its text must be seen before the keys
# for it are sent); at the end the statuses and the five files must agree.
windowsReached() {
  local before=$1 wanted=$2 now
  for _ in $(seq 600); do
    now=$(text windows)
    if [[ $now != "$before" && $now == *"$wanted"* && -n ${now//[[:space:]]/} ]]; then
      sleep 0.1
      [[ $(text windows) == "$now" ]] && return 0
    fi
    sleep 0.1
  done
  return 1
}
linuxReached() {
  for _ in $(seq 600); do
    [[ $(text linux) == *"$1"* ]] && return 0
    sleep 0.1
  done
  return 1
}
# vtKeys LINUX_TEXT WINDOWS_TEXT STEP KEY...: the keys, sent to both, and the wait for the step.
vtKeys() {
  local linux_wanted=$1 windows_wanted=$2 step=$3 before
  shift 3
  before=$(text windows)
  [[ $# == 0 ]] || keys "$@"
  if ! linuxReached "$linux_wanted" || ! windowsReached "$before" "$windows_wanted"; then
    echo "FAILED: --vt: $step (waiting for '$linux_wanted' and '$windows_wanted')"
    text windows
    exit 1
  fi
  echo "ok: --vt: $step"
  # What wine showed, kept for a look at it.
  { echo "== $step"; text windows; } >>"$work/vt/wine-screens.txt"
}

startEditors vt --vt
vtKeys "press any key to continue" "any key to continue" "the title"
vtKeys "Weapon Number:           1" "Weapon Number:           1" "the weapon screen" x
vtKeys "Weapon Number:           2" "Weapon Number:           2" "next weapon" n
vtKeys "Enter new range" "Enter new range" "the range prompt" g
vtKeys "Range:            123" "" "the range edited" 1 2 3 Enter
vtKeys "Enter new weapon name" "Enter new weapon name" "the name prompt" a
vtKeys "Ré ♥ Gun" "Ré ♥ Gun" "the name edited, with é and a typed ♥" -l "Ré ♥ Gun"
keys Enter
keys q
agreeAtTheEnd vt
echo "ok: --vt: the statuses and the five files agree"

echo "weapon-editor side by side: the screens and the five files agree"

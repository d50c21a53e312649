#!/usr/bin/env bash
# Runs the Linux weapon-table and weapon-table.exe under wine side by side over the same
# commands, each in a workspace of its own holding the same games, and compares after every
# command the exit statuses, standard output, standard error and every nation file, byte for
# byte. Both are run with the same relative paths, so that even the paths they print agree;
# what is normalised is the separator Windows puts into the paths of its messages (a backslash
# in standard error is taken for a slash) and the times of the changes history and undo list.
# Each side keeps its change journals in a folder of this run's own: XDG_STATE_HOME for Linux,
# LOCALAPPDATA for wine, which takes it from the prefix's volatile registry, not from the
# environment: it is set there for the run, and a wine server kept running meanwhile holds it
# (a new server makes the volatile keys afresh, with the usual folder).
# Usage: table_side_by_side.sh LINUX_WEAPON_TABLE WEAPON_TABLE_EXE WORK_DIRECTORY
set -euo pipefail

linux_tool=$(realpath "$1")
windows_tool=$(realpath "$2")
work=$3
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows" "$work/linux-state" "$work/windows-state"
work=$(realpath "$work")
export XDG_STATE_HOME="$work/linux-state"
profile='HKCU\Volatile Environment'
wineserver -w  # a server still running from an earlier program takes no -p
wineserver -p
trap 'wineserver -k' EXIT
wine reg add "$profile" /v LOCALAPPDATA /d "Z:${work//\//\\}\\windows-state" /f >/dev/null
failures=0
commands=0

# Runs one command in both workspaces; input (if any) comes from the file named by $input,
# relative to the workspace.
both() {
  commands=$((commands + 1))
  local side
  for side in linux windows; do
    local tool=$linux_tool
    [[ $side == windows ]] && tool="wine $windows_tool"
    (
      cd "$work/$side"
      status=0
      $tool "$@" <"${input:-/dev/null}" >../$side.out 2>../$side.err || status=$?
      echo "$status" >../$side.status
      if [[ $side == windows ]]; then sed -i 's|\\|/|g' ../$side.err; fi
      sed -i -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} UTC/(time)/' ../$side.out ../$side.err
    )
  done
  local what
  for what in status out err; do
    if ! cmp -s "$work/linux.$what" "$work/windows.$what"; then
      echo "DIFFERS ($what): weapon-table $*"
      diff <(cat -A "$work/linux.$what") <(cat -A "$work/windows.$what") | head -20 || true
      failures=$((failures + 1))
    fi
  done
  compareGames "$*"
}

# Every file of both workspaces (the games, the patches written by the commands) byte for byte.
compareGames() {
  local listing
  listing=$(cd "$work/linux" && find . -type f | sort)
  if [[ "$listing" != "$(cd "$work/windows" && find . -type f | sort)" ]]; then
    echo "DIFFERS (files present) after: weapon-table $1"
    failures=$((failures + 1))
    return
  fi
  local file
  while read -r file; do
    [[ -z "$file" ]] && continue
    if ! cmp -s "$work/linux/$file" "$work/windows/$file"; then
      echo "DIFFERS ($file) after: weapon-table $1"
      failures=$((failures + 1))
    fi
  done <<<"$listing"
}

# Test setup in both workspaces alike (not a run of either program).
inBoth() {
  (cd "$work/linux" && eval "$1")
  (cd "$work/windows" && eval "$1")
}

both demo game
both demo mod
both demo game                      # refused: the files are there
both demo игра                      # a name outside the ANSI code page
both dump игра
both dump --help
both --version
both no-such-command

# A mod made with an import of CSV, one of JSON, and one of UTF-16 CSV with a byte order mark.
inBoth "printf 'number,weaponName,range,accuracy\n3,Long Lance,200,99\n17,Ironclad,,12\n' >mod.csv"
both import mod.csv mod
inBoth "printf '[{\"number\": 5, \"heValue\": 250, \"weaponName\": \"Caf\\\\u00e9 \\\\u263a\"}]\n' >mod.json"
both import mod.json mod
inBoth "printf 'number;unknownC\r\n9;7\r\n' | iconv -f UTF-8 -t UTF-16 >mod16.csv"
both import mod16.csv mod
input=mod.csv both import --dry-run - game
unset input
inBoth "printf 'number,range\n300,1\n2,999\n' >bad.csv"
both import bad.csv game

for format in csv json; do
  both dump --format "$format" mod
  both dump --format "$format" --file OBUS mod
done
both dump mod/OBMA
both dump missing-directory

for format in text csv json; do
  both compare --format "$format" game mod
done
both compare --format csv --file OBJA game mod
inBoth "'$linux_tool' compare --format json game mod >patch.json || true"
both import patch.json game
both diff game

# Files that disagree: two bytes of OBBR's table changed behind the tools' backs.
inBoth "printf '\\x2a\\x2b' | dd of=game/OBBR bs=1 seek=40 conv=notrunc status=none"
for format in text csv json; do
  both diff --format "$format" game
done
both sync --dry-run game
both sync --from OBBR game
both diff game
both sync game

# The changes made so far, and undoing them: one, a dry run, then two at once; an undo needs
# --force once the files no longer hold what the newest change wrote.
both history game
both history mod
both undo --dry-run game
both undo game
both undo --steps 2 game
both history game
inBoth "printf '\\x07' | dd of=game/OBPZ bs=1 seek=40 conv=notrunc status=none"
both undo game
both undo --force game
both diff game
both history missing-directory

# A game with a file missing, and an absolute path (a leading / is no option on Windows).
inBoth "rm game/OBUS"
both diff game
both sync game
both dump "$work/linux/mod"

echo "weapon-table side by side: $commands commands, $failures differences"
[[ $failures -eq 0 ]]

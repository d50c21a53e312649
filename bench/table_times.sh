#!/usr/bin/env bash
# Times weapon-table with hyperfine on a demo game of 7 KB nation files and on the same game with
# every file grown to 100 MB (a hole after the table): dump, diff, and an import of 2,940
# changes, a patch of every field of every weapon made from the tool's own dump. Before each
# timed import the original table is imported back (not timed), so every run changes all
# 2,940 fields. The change journals are kept beside each game, in a folder of this run
# (XDG_STATE_HOME), emptied before each timed import, so every import finds the same journal of
# one change and nothing is left in the user's home. Prints the mean of each command on both sizes and their ratio, with the game on a
# disk (under DISK_DIR) and on tmpfs (under TMPFS_DIR, left out when empty), and the system calls
# of one import that write or sync the files (strace -f -c).
# usage: bench/table_times.sh PATH_TO_WEAPON_TABLE DISK_DIR [TMPFS_DIR]
set -euo pipefail
usage="usage: bench/table_times.sh PATH_TO_WEAPON_TABLE DISK_DIR [TMPFS_DIR]"
tool=$(realpath "${1:?$usage}")
disk=${2:?$usage}
tmpfs=${3:-}
for program in hyperfine jq; do
  command -v "$program" >/dev/null || {
    echo "bench/table_times.sh: $program is missing (scripts/packages.sh bench, as root)" >&2
    exit 1
  }
done
work=$(mktemp -d)
places=("$(mktemp -d -p "$disk")")
[[ -n $tmpfs ]] && places+=("$(mktemp -d -p "$tmpfs")")
trap 'rm -rf "$work" "${places[@]}"' EXIT

# Every value one up (255 becomes 0), every name one character longer or its last one changed.
change_everything='map(with_entries(
  if .key == "number" then .
  elif .key == "weaponName" then .value |= (if length < 15 then . + "x"
    else .[0:14] + (if .[14:15] == "x" then "y" else "x" end) end)
  else .value |= ((. + 1) % 256) end))'

# The patch's own game, and its journal, in the work folder.
export XDG_STATE_HOME=$work/state
"$tool" demo "$work/game" >/dev/null
"$tool" dump --format json "$work/game" >"$work/table.json"
jq -c "$change_everything" "$work/table.json" >"$work/patch.json"
changes=$("$tool" import "$work/patch.json" "$work/game" | wc -l)
if [[ $changes -ne 2940 ]]; then
  echo "bench/table_times.sh: the patch makes $changes changes, not 2940" >&2
  exit 1
fi
for place in "${places[@]}"; do
  mkdir "$place/state"
  "$tool" demo "$place/7KB" >/dev/null
  cp -r "$place/7KB" "$place/100MB"
  for file in "$place"/100MB/*; do truncate -s 100M "$file"; done
done

# Before each timed import: the journals of the place removed, the original table imported back.
cat >"$work/prepare" <<'END'
#!/usr/bin/env bash
set -eu
rm -rf "$XDG_STATE_HOME/weapon-editor"
"$1" import "$2" "$3" >/dev/null
END
chmod +x "$work/prepare"

# Each command on one game directory into DIR.csv (seconds); hyperfine's notes on outliers are
# shown only if it fails. The journals go to the place's own folder.
time_game() {
  local dir=$1
  XDG_STATE_HOME=$(dirname "$dir")/state \
    hyperfine -N --style none --warmup 3 --min-runs 30 --export-csv "$dir.csv" \
    --command-name dump "$tool dump $dir" \
    --command-name diff "$tool diff $dir" \
    --command-name import \
    --prepare "$work/prepare $tool $work/table.json $dir" "$tool import $work/patch.json $dir" \
    >/dev/null 2>"$work/notes" || { cat "$work/notes" >&2; exit 1; }
}

# The calls of one import of the 2,940 changes that write or sync the files, as "name count".
import_calls() {
  local dir=$1 state
  state=$(dirname "$dir")/state
  XDG_STATE_HOME=$state "$work/prepare" "$tool" "$work/table.json" "$dir"
  XDG_STATE_HOME=$state strace -f -qq -c -o "$work/calls" "$tool" import "$work/patch.json" "$dir" \
    >/dev/null
  awk '$NF ~ /^(pwrite64|pwritev2?|write|fsync|fdatasync|sync_file_range)$/ {
    printf "%s%s %s", sep, $NF, $4; sep = ", " }' "$work/calls"
}

echo "weapon-table, hyperfine: mean +- standard deviation of at least 30 runs, ms"
for place in "${places[@]}"; do
  time_game "$place/7KB"
  time_game "$place/100MB"
  where="on disk ($disk)"
  [[ $place == "$tmpfs"/* && -n $tmpfs ]] && where="on tmpfs ($tmpfs)"
  echo "  the game $where"
  printf '  %-28s %16s %16s %7s   %s\n' "" "7 KB files" "100 MB files" "ratio" "goal"
  awk -F, -v tmpfs="$([[ $where == "on tmpfs"* ]] && echo 1)" '
    FNR == 1 { next }
    FILENAME ~ /7KB/ { mean[$1] = $2; spread[$1] = $3; next }
    {
      what = $1 == "import" ? "import of 2,940 changes" : $1
      goal = "flat from 7 KB to 100 MB"
      if ($1 == "import") goal = (tmpfs ? "under 5 ms; " : "") goal
      printf "  %-28s %8.2f +- %5.2f %8.2f +- %5.2f %6.2fx   %s\n", what, mean[$1] * 1000,
        spread[$1] * 1000, $2 * 1000, $3 * 1000, $2 / mean[$1], goal
    }' "$place/7KB.csv" "$place/100MB.csv"
  if command -v strace >/dev/null; then
    echo "  one import, calls that write or sync: $(import_calls "$place/7KB")   goal: 5 writes, one a file (pwrite64, or pwritev2 that syncs it too)"
  fi
done

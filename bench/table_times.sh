#!/usr/bin/env bash
# Times weapon-table with hyperfine on a demo game of 7 KB nation files and on the same game with
# every file grown to 100 MB (a hole after the table): dump, diff, and an import of 2,940
# changes, a patch of every field of every weapon made from the tool's own dump. Before each
# timed import the original table is imported back (not timed), so every run changes all
# 2,940 fields. Prints the mean of each command on both sizes and their ratio.
# usage: bench/table_times.sh PATH_TO_WEAPON_TABLE
set -euo pipefail
tool=$(realpath "${1:?usage: bench/table_times.sh PATH_TO_WEAPON_TABLE}")
for program in hyperfine jq; do
  command -v "$program" >/dev/null || {
    echo "bench/table_times.sh: $program is missing (scripts/packages.sh bench, as root)" >&2
    exit 1
  }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every value one up (255 becomes 0), every name one character longer or its last one changed.
change_everything='map(with_entries(
  if .key == "number" then .
  elif .key == "weaponName" then .value |= (if length < 15 then . + "x"
    else .[0:14] + (if .[14:15] == "x" then "y" else "x" end) end)
  else .value |= ((. + 1) % 256) end))'

"$tool" demo "$work/7KB" >/dev/null
"$tool" dump --format json "$work/7KB" >"$work/table.json"
jq -c "$change_everything" "$work/table.json" >"$work/patch.json"
cp -r "$work/7KB" "$work/100MB"
for file in "$work"/100MB/*; do truncate -s 100M "$file"; done
changes=$("$tool" import "$work/patch.json" "$work/7KB" | wc -l)
"$tool" import "$work/table.json" "$work/7KB" >/dev/null
if [[ $changes -ne 2940 ]]; then
  echo "bench/table_times.sh: the patch makes $changes changes, not 2940" >&2
  exit 1
fi

# Each command on one size into $work/SIZE.csv (seconds); hyperfine's notes on outliers are
# shown only if it fails.
time_size() {
  local dir=$work/$1
  hyperfine -N --style none --warmup 3 --min-runs 30 --export-csv "$work/$1.csv" \
    --command-name dump "$tool dump $dir" \
    --command-name diff "$tool diff $dir" \
    --command-name import \
    --prepare "$tool import $work/table.json $dir" "$tool import $work/patch.json $dir" \
    >/dev/null 2>"$work/notes" || { cat "$work/notes" >&2; exit 1; }
}
time_size 7KB
time_size 100MB

echo "weapon-table, hyperfine: mean +- standard deviation of at least 30 runs, ms"
printf '  %-28s %16s %16s %7s   %s\n' "" "7 KB files" "100 MB files" "ratio" "goal"
awk -F, '
  FNR == 1 { next }
  FILENAME ~ /7KB/ { mean[$1] = $2; spread[$1] = $3; next }
  {
    what = $1 == "import" ? "import of 2,940 changes" : $1
    goal = $1 == "import" ? "under 10 ms; flat from 7 KB to 100 MB" : "flat from 7 KB to 100 MB"
    printf "  %-28s %8.2f +- %5.2f %8.2f +- %5.2f %6.2fx   %s\n", what, mean[$1] * 1000,
      spread[$1] * 1000, $2 * 1000, $3 * 1000, $2 / mean[$1], goal
  }' "$work/7KB.csv" "$work/100MB.csv"

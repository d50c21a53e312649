#!/usr/bin/env bash
# Runs every benchmark of a build made beforehand (`make bench` builds first) and prints one
# table: the editor on 7 KB and on 100 MB nation files, Debian's hexedit on a file of the same
# size, and the floor (bench/raw_echo.cc), with the goals; then the system calls of one edit on
# each nation file (bench/edit_bench.sh).
# usage: bench/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/run.sh BUILD_DIR}
bench=$build/bench/editor_bench
floor=$build/bench/raw_echo
editor=$build/weapon-editor
for program in "$bench" "$floor" "$editor"; do
  if [[ ! -x $program ]]; then
    echo "bench/run.sh: $program is missing; build first (make build)" >&2
    exit 1
  fi
done
for tool in hexedit valgrind strace; do
  command -v "$tool" >/dev/null || echo "bench/run.sh: $tool is missing (make packages as root)" >&2
done

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)," \
  "$(free -g | awk '/^Mem:/ {print $2}') GiB, Linux $(uname -r)"
echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC'); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Terminal: an 80x25 pseudo-terminal read back through libvterm, TERM=xterm-256color, C.UTF-8"
echo
"$bench" "$(realpath "$editor")" "$(realpath "$floor")"
echo
dir=$(dirname "$0")
"$dir/edit_bench.sh" "$build" 0
"$dir/edit_bench.sh" "$build" 0 large

#!/usr/bin/env bash
# Runs every benchmark of a build made beforehand (`make bench` builds first) and prints plain
# figures beside their goals: the editor on 7 KB and on 100 MB nation files in a pseudo-terminal,
# beside Debian's hexedit and the floor (bench/raw_echo.cc); the in-process costs (Google
# Benchmark); and weapon-table under hyperfine. Every ratio is printed with the load average of the
# part of the run that gave it.
# usage: bench/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/run.sh BUILD_DIR}
dir=$(dirname "$0")
bench=$build/bench/editor_bench
floor=$build/bench/raw_echo
micro=$build/bench/micro_bench
editor=$build/weapon-editor
for program in "$bench" "$floor" "$micro" "$editor" "$build/weapon-table"; do
  if [[ ! -x $program ]]; then
    echo "bench/run.sh: $program is missing; build first (make bench)" >&2
    exit 1
  fi
done
for tool in hexedit valgrind; do
  command -v "$tool" >/dev/null ||
    echo "bench/run.sh: $tool is missing, its figures stay empty (scripts/packages.sh bench)" >&2
done

version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo none; }
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)," \
  "$(free -g | awk '/^Mem:/ {print $2}') GiB, Linux $(uname -r)"
echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC'); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Peers: hexedit $(version hexedit), valgrind $(version valgrind)," \
  "hyperfine $(version hyperfine), Google Benchmark $(version libbenchmark-dev)"
echo "Terminal: an 80x25 pseudo-terminal read back through libvterm, TERM=xterm-256color, C.UTF-8"
# The edit times on a disk (a folder of the build) and on tmpfs (/dev/shm, where it is one).
disk=$(realpath "$build")/bench-games
mkdir -p "$disk"
tmpfs=""
[[ $(stat -f -c %T /dev/shm 2>/dev/null) == tmpfs ]] && tmpfs=/dev/shm
"$bench" "$(realpath "$editor")" "$(realpath "$floor")" "$(realpath "$build/weapon-table")" \
  "$disk" "$tmpfs"
echo
echo "In process (Google Benchmark):"
"$micro" --benchmark_min_time=0.2 2>/dev/null | sed -n '/^Benchmark/,$p'
echo
"$dir/table_times.sh" "$build/weapon-table" "$disk" "$tmpfs"
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

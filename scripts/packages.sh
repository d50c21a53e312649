#!/usr/bin/env bash
# Makes sure the Debian packages the project needs are installed; with the argument `bench`,
# those that `make bench` needs beyond them, and with `windows` those of the Windows build.
# As root it installs what is missing with apt-get; as any other user it prints
# the one apt-get line that is needed and stops with status 1.
set -euo pipefail

# libncurses-dev brings libtinfo's headers and tinfo.pc (the editor reads terminfo; it draws
# without curses); ncurses-term the terminfo entries the end-to-end tests run on; clang the
# second compiler of CI and the fuzz targets; clang-format and clang-tidy the style checks of CI;
# strace counts the writes of a frame in the end-to-end tests.
packages=(
  g++ cmake ninja-build pkg-config make
  libncurses-dev libgtest-dev libvterm-dev
  ncurses-term
  libcli11-dev nlohmann-json3-dev
  clang libclang-rt-dev clang-format clang-tidy
  strace
)
# The benchmarks: Google Benchmark, the peer and the tools they run.
bench_packages=(libbenchmark-dev hexedit valgrind hyperfine jq)
# The Windows programs (make windows, make test-windows): the cross compiler, GoogleTest's
# source for the Windows unit tests, wine to run them, groff for the manuals as text, zip, and
# tmux for the console end to end.
windows_packages=(
  g++-mingw-w64-x86-64-posix googletest libcli11-dev nlohmann-json3-dev
  wine wine64 groff-base zip tmux
)
[[ ${1:-} == bench ]] && packages=("${bench_packages[@]}")
[[ ${1:-} == windows ]] && packages=("${windows_packages[@]}")

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

line="apt-get install -y ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Run as root:" >&2
  echo "  $line" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"

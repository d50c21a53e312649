#!/usr/bin/env bash
# Makes sure the Debian packages the project needs are installed; with the argument `bench`,
# those that `make bench` needs beyond them, with `web` those of the web page's build and tests.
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
[[ ${1:-} == bench ]] && packages=("${bench_packages[@]}")
# The web page: emscripten (with node-acorn, which its tools run on), nlohmann/json for the
# table commands, Terminus's IBM437 face for the page's font, Chromium and node for the tests;
# npm only where no npm came with node (a node from another source brings its own, and Debian's
# npm would not go with it).
web_packages=(emscripten node-acorn nlohmann-json3-dev xfonts-terminus-dos chromium nodejs python3)
command -v npm >/dev/null || web_packages+=(npm)
[[ ${1:-} == web ]] && packages=("${web_packages[@]}")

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

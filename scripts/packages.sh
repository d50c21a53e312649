#!/usr/bin/env bash
# Makes sure the Debian packages a make target needs are installed:
#   scripts/packages.sh [run|test|bench|fuzz|deb|web|windows]   (default: run)
# run: what the two programs need to build and run; test: what the tests and the style checks
# need beyond that; bench, fuzz, deb, web, windows: what those targets need beyond run.
# As root it installs what is missing with apt-get, showing apt's progress; as any other user
# it prints the one apt-get line that is needed and stops with status 1.
set -euo pipefail

# libncurses-dev brings libtinfo's headers and tinfo.pc (the editor reads terminfo; it draws
# without curses); CLI11 and nlohmann-json are weapon-table's command line and JSON.
run_packages=(g++ cmake ninja-build pkg-config libncurses-dev libcli11-dev nlohmann-json3-dev)
# ncurses-term the terminfo entries the end-to-end tests run on; clang the second compiler of CI
# and the fuzz targets; clang-format and clang-tidy the style checks of CI; strace counts the
# writes of a frame in the end-to-end tests; man-db checks the manual pages.
test_packages=(libgtest-dev libvterm-dev ncurses-term clang libclang-rt-dev clang-format
  clang-tidy strace man-db)
# The benchmarks: Google Benchmark, libvterm for the editor in a pseudo-terminal, the peer and
# the tools they run.
bench_packages=(libvterm-dev libbenchmark-dev hexedit valgrind hyperfine jq)
# The fuzz targets are built with clang's libFuzzer.
fuzz_packages=(clang libclang-rt-dev)
# The Debian package: debhelper and dpkg-dev build it, lintian checks it, devscripts brings
# hardening-check.
deb_packages=(debhelper dpkg-dev fakeroot lintian devscripts)

# The web page: emscripten (with node-acorn, which its tools run on), nlohmann/json for the
# table commands, Terminus's IBM437 face for the page's font, Chromium and node for the tests;
# npm only where no npm came with node (a node from another source brings its own, and Debian's
# npm would not go with it).
web_packages=(emscripten node-acorn nlohmann-json3-dev xfonts-terminus-dos chromium nodejs python3)
# The Windows programs (make windows, make test-windows): the cross compiler, GoogleTest's
# source for the Windows unit tests, wine to run them, groff for the manuals as text, zip, and
# tmux for the console end to end.
windows_packages=(
  g++-mingw-w64-x86-64-posix googletest
  wine wine64 groff-base zip tmux
)
packages=("${run_packages[@]}")
case ${1:-run} in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  bench) packages+=("${bench_packages[@]}") ;;
  fuzz) packages+=("${fuzz_packages[@]}") ;;
  deb) packages+=("${deb_packages[@]}") ;;
  windows) packages+=("${windows_packages[@]}") ;;
  web)
    packages+=("${web_packages[@]}")
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *)
    echo "usage: scripts/packages.sh [run|test|bench|fuzz|deb|web|windows]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

line="apt-get install -y ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Run as root (or with sudo):" >&2
  echo "  $line" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 update
apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}"

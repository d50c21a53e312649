#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's system would take it (run as root):
# lintian finds no error or warning, hardening-check passes on both programs, the installed
# programs run from their installed paths, the manual page is found, and purging the package
# leaves none of its files behind.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=build-deb
deb=$(scripts/build-deb.sh "$folder" | tail -n 1)
echo "== $deb: $(stat -c %s "$deb") bytes"

lintian --allow-root --fail-on error,warning "${deb%.deb}.changes"

# Debian 12's C start files (crt1.o, crti.o) carry no CET property, so no program linked on it
# can show control-flow protection; hardening-check is told not to ask for it.
unpacked="$folder/unpacked"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
hardening-check --nocfprotection "$unpacked/usr/bin/weapon-editor" "$unpacked/usr/bin/weapon-table"

if dpkg-query -W weapon-editor >/dev/null 2>&1; then
  echo "check-deb: weapon-editor is installed already; not touching it" >&2
  exit 1
fi
apt_get=(apt-get -o DPkg::Lock::Timeout=600 -y)
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" install "./$deb"
files=$(dpkg -L weapon-editor)
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[[ $(/usr/bin/weapon-editor --version) == "weapon-editor $version" ]]
game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT
/usr/bin/weapon-table demo "$game/demo"
/usr/bin/weapon-table dump "$game/demo" | head -n 2
man -w weapon-editor weapon-table
DEBIAN_FRONTEND=noninteractive "${apt_get[@]}" purge weapon-editor

# Every file the package installed is gone; the directories it shares with others stay.
left=0
while IFS= read -r path; do
  if [[ -e "$path" && ! -d "$path" ]]; then
    echo "check-deb: left behind: $path" >&2
    left=1
  fi
done <<<"$files"
[[ -d /usr/share/doc/weapon-editor ]] && { echo "check-deb: left behind its doc folder" >&2; left=1; }
exit "$left"

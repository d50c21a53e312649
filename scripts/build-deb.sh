#!/usr/bin/env bash
# Builds the Debian package from a copy of the tree's files in FOLDER/source, so that
# everything dpkg-buildpackage writes (the .deb, its debug symbols, .buildinfo and .changes)
# lands in FOLDER and nothing outside the tree:
#   scripts/build-deb.sh FOLDER
# Prints the path of the .deb, weapon-editor_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:?usage: scripts/build-deb.sh FOLDER}

rm -rf "$folder"
mkdir -p "$folder/source"
# The tracked files and any new ones not ignored: what a clone would hold, with the changes at hand.
git ls-files -z --cached --others --exclude-standard |
  xargs -0 cp --parents --no-dereference -t "$folder/source"
(cd "$folder/source" && dpkg-buildpackage -b -us -uc)

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
deb="$folder/weapon-editor_${version}_$(dpkg-architecture -q DEB_HOST_ARCH).deb"
[[ -f "$deb" ]] || { echo "build-deb: $deb was not made" >&2; exit 1; }
echo "$deb"

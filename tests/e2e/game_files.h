#pragma once

#include <array>
#include <string>
#include <string_view>

#include "e2e/launch.h"
#include "platform/nation_file.h"

// The game files an end-to-end run puts into its game directory.
namespace e2e {

// The five nation files of a game directory.
using platform::NationFileNames;

// The bytes of a nation file whose weapon table is all zeros.
std::string zeroedNationFile();

// Puts the five nation files, zeroed, into the directory, so that the start-up check finds
// them all and says nothing; false on failure.
bool writeNationFiles(const TempDirectory& directory);

// Puts five copies of the given bytes into the directory as the nation files; false on failure.
bool writeNationFiles(const TempDirectory& directory, std::string_view bytes);

// The eleven one-byte values of a weapon, in the order of the weapon screen (size to unknown C).
using WeaponValues = std::array<int, 11>;

// A nation file in which neighbouring weapons differ in their name and in every value: weapon n
// is named numberedWeaponName(n) and holds numberedWeaponValues(n).
std::string numberedNationFile();
// "Gun n".
std::string numberedWeaponName(int weapon);
// The size is n, the range 255 for odd n and 7 for even n (so that a step from one to the next
// shortens the range from three digits to one), every other value n + 16 x its place, mod 256.
WeaponValues numberedWeaponValues(int weapon);

}  // namespace e2e

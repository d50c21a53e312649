#pragma once

#include <array>
#include <string>

#include "e2e/launch.h"

// The game files an end-to-end run puts into its game directory.
namespace e2e {

// The five nation files of a game directory.
inline constexpr std::array<const char*, 5> NationFileNames = {"OBPZ", "OBBR", "OBMA", "OBJA",
                                                               "OBUS"};

// The bytes of a nation file whose weapon table is all zeros.
std::string zeroedNationFile();

// Puts the five nation files, zeroed, into the directory, so that the start-up check finds
// them all and says nothing; false on failure.
bool writeNationFiles(const TempDirectory& directory);

}  // namespace e2e

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/weapon_table.h"

// Made-up nation files for trying the editor out: the same invented weapon table in each of
// the five, followed by further bytes that the editor never touches.
namespace table {

// The bytes of one demo nation file: 245 invented weapons (names of 0 to 15 characters, a few of
// exactly 15 and a few empty, values over 0 to 255), patterned filler everywhere else.
std::vector<std::uint8_t> demoNationFile();

// The invented name of weapon n (1 to 245), as stored in its slot.
std::string demoWeaponName(int weaponNumber);

// Writes the five demo files into a directory, making it if needed. Refuses, writing nothing,
// when any of the five already exists there; false with a message on any failure.
bool writeDemoGame(const std::string& directory, std::string& error);

}  // namespace table

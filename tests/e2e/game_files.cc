/*
 * Builds the contents of nation files in memory and writes one and the same content under every
 * name in NationFileNames. The numbered content starts as the zeroed one and is then overwritten
 * weapon by weapon, at offsets taken from the shared layout tables, so both have the same size.
 */
#include "e2e/game_files.h"

#include <algorithm>
#include <cstddef>

#include "support/layout.h"

namespace e2e {

std::string zeroedNationFile() {
  return std::string(testing_support::WeaponTableBytes, '\0');
}

bool writeNationFiles(const TempDirectory& directory) {
  return writeNationFiles(directory, zeroedNationFile());
}

namespace {

// The place of the range among the values.
constexpr std::size_t RangePlace = 5;

}  // namespace

bool writeNationFiles(const TempDirectory& directory, std::string_view bytes) {
  // Stops at the first write that fails; files written before it stay in the directory.
  return std::all_of(NationFileNames.begin(), NationFileNames.end(),
                     [&](const char* name) { return directory.writeFile(name, bytes); });
}

std::string numberedWeaponName(int weapon) {
  return "Gun " + std::to_string(weapon);
}

WeaponValues numberedWeaponValues(int weapon) {
  WeaponValues values{};
  for (std::size_t place = 0; place < values.size(); ++place) {
    values[place] = (weapon + 16 * static_cast<int>(place)) % 256;
  }
  // Replaces the value from the loop: weapon 2 would have 2 + 80 = 82 here and gets 7.
  values[RangePlace] = weapon % 2 == 1 ? 255 : 7;
  return values;
}

std::string numberedNationFile() {
  std::string bytes = zeroedNationFile();
  for (int weapon = 1; weapon <= testing_support::LastWeapon; ++weapon) {
    std::string name = numberedWeaponName(weapon);
    // Replaces as many bytes as the name has, so nothing after it moves and the rest stays zero.
    bytes.replace(offsetOf(testing_support::LayoutFields[0], weapon), name.size(), name);
    WeaponValues values = numberedWeaponValues(weapon);
    for (std::size_t place = 0; place < values.size(); ++place) {
      bytes[offsetOf(testing_support::ValueFields[place], weapon)] =
          static_cast<char>(values[place]);
    }
  }
  return bytes;
}

}  // namespace e2e

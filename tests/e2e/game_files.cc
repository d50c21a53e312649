#include "e2e/game_files.h"

#include <algorithm>
#include <cstddef>

namespace e2e {

std::string zeroedNationFile() {
  constexpr std::size_t WeaponTableSize = 7000;
  return std::string(WeaponTableSize, '\0');
}

bool writeNationFiles(const TempDirectory& directory) {
  const std::string bytes = zeroedNationFile();
  return std::all_of(NationFileNames.begin(), NationFileNames.end(),
                     [&](const char* name) { return directory.writeFile(name, bytes); });
}

namespace {

// Where a weapon's values lie in a nation file: base + weapon x stride, in screen order.
struct ValueColumn {
  std::size_t base;
  std::size_t stride;
};

constexpr std::array<ValueColumn, 11> ValueColumns = {{{4500, 1},
                                                       {4750, 2},
                                                       {4751, 2},
                                                       {5250, 2},
                                                       {5750, 1},
                                                       {6000, 1},
                                                       {6500, 1},
                                                       {6750, 1},
                                                       {3750, 1},
                                                       {4250, 1},
                                                       {6250, 1}}};
constexpr std::size_t NameSlotSize = 15;
constexpr int LastWeapon = 245;
constexpr std::size_t RangePlace = 5;

}  // namespace

bool writeNationFiles(const TempDirectory& directory, std::string_view bytes) {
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
  values[RangePlace] = weapon % 2 == 1 ? 255 : 7;
  return values;
}

std::string numberedNationFile() {
  std::string bytes = zeroedNationFile();
  for (int weapon = 1; weapon <= LastWeapon; ++weapon) {
    auto number = static_cast<std::size_t>(weapon);
    std::string name = numberedWeaponName(weapon);
    bytes.replace(NameSlotSize * number, name.size(), name);
    WeaponValues values = numberedWeaponValues(weapon);
    for (std::size_t place = 0; place < values.size(); ++place) {
      const ValueColumn& column = ValueColumns[place];
      bytes[column.base + column.stride * number] = static_cast<char>(values[place]);
    }
  }
  return bytes;
}

}  // namespace e2e

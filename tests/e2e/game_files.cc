#include "e2e/game_files.h"

#include <algorithm>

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

}  // namespace e2e

#pragma once

// The game the weapon-table tests work on: five nation files that agree in every field, each
// holding the demo table, and differ in every byte outside the fields.

#include <string>
#include <vector>

#include "support/layout.h"
#include "support/nation_game.h"
#include "table/demo_table.h"
#include "table/weapon_table.h"

namespace table::fixture {

using testing_support::Bytes;

// The bytes a field holds as a nation file stores it: a value as its byte; a name as its bytes
// followed by a zero byte when shorter than the slot.
inline Bytes storedField(const FieldValue& value) {
  if (const auto* byte = std::get_if<std::uint8_t>(&value)) return {*byte};
  return testing_support::storedName(std::get<std::string>(value));
}

// The five demo files, each with the bytes outside the fields changed in a way of its own.
inline testing_support::NationGame demoGame() {
  std::vector<bool> inField(demoNationFile().size());
  for (const testing_support::LayoutField& field : testing_support::LayoutFields) {
    int width = field.isName ? testing_support::NameSlotSize : 1;
    for (int weapon = 1; weapon <= testing_support::LastWeapon; ++weapon) {
      std::fill_n(inField.begin() + offsetOf(field, weapon), width, true);
    }
  }
  std::map<std::string, Bytes> files;
  for (int index = 0; index < NationCount; ++index) {
    Bytes& bytes = files[NationFileNames[index]] = demoNationFile();
    for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
      if (!inField[offset]) bytes[offset] ^= static_cast<std::uint8_t>(37 * (index + 1));
    }
  }
  return testing_support::NationGame(std::move(files));
}

// The demo game in a fresh working directory, and the bytes each file should hold.
class TableGame : public testing_support::NationGameHere {
 public:
  TableGame() : NationGameHere(demoGame()) {}

  // Gives a field another value in the named files, on disk and in what they should hold.
  void change(int weapon, int field, const FieldValue& value, std::vector<std::string> files) {
    NationGameHere::change(offsetOf(testing_support::LayoutFields[field], weapon),
                           storedField(value), files);
  }
  // Says that a field should now hold the value in the named files (all five when none).
  void expect(int weapon, int field, const FieldValue& value, std::vector<std::string> files = {}) {
    NationGame::expect(offsetOf(testing_support::LayoutFields[field], weapon), storedField(value),
                       files);
  }
};

}  // namespace table::fixture

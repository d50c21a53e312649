#pragma once

// Test helpers for the weapon-table code: a game directory whose five nation files differ in
// every byte outside the editor's fields, and the bytes each file should hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "table/demo_table.h"
#include "table/weapon_table.h"
#include "test_support.h"

namespace table::fixture {

using Bytes = std::vector<std::uint8_t>;

// Whether an offset lies in a field of weapons 1 to 245 (a whole name slot counts).
inline bool isFieldByte(std::size_t offset) {
  if (offset >= 15 && offset < 15 * 246) return true;
  for (int field = 1; field < data::FieldCount; ++field) {
    const data::WeaponField& each = data::WeaponFields[field];
    std::size_t first = data::fieldOffset(each, 1), last = data::fieldOffset(each, 245);
    if (offset >= first && offset <= last && (offset - first) % each.stride == 0) return true;
  }
  return false;
}

// The demo file with every byte outside the fields changed in a way of its own for each file.
inline Bytes nationFileBytes(int fileIndex) {
  Bytes bytes = demoNationFile();
  for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
    if (!isFieldByte(offset)) bytes[offset] ^= static_cast<std::uint8_t>(37 * (fileIndex + 1));
  }
  return bytes;
}

// Stores a field as a nation file holds it: a value as its byte; a name as its bytes followed by
// a zero byte when shorter than the slot, the slot's further bytes left as they were.
inline void putField(Bytes& bytes, int weapon, int field, const FieldValue& value) {
  std::size_t offset = data::fieldOffset(data::WeaponFields[field], weapon);
  if (const auto* byte = std::get_if<std::uint8_t>(&value)) {
    bytes[offset] = *byte;
    return;
  }
  const std::string& name = std::get<std::string>(value);
  std::copy(name.begin(), name.end(), bytes.begin() + offset);
  if (name.size() < 15) bytes[offset + name.size()] = 0;
}

// The five files in a fresh working directory, and the bytes each of them should hold.
class TableGame {
 public:
  TableGame() {
    for (int index = 0; index < NationCount; ++index) {
      expected_[index] = nationFileBytes(index);
      directory.writeFile(NationFileNames[index], expected_[index]);
    }
  }

  // Gives a field another value in some files, on disk and in what they should hold.
  void change(int weapon, int field, const FieldValue& value, std::vector<std::string> files) {
    for (const std::string& name : files) {
      Bytes& bytes = expected_[nationIndexOf(name)];
      putField(bytes, weapon, field, value);
      directory.writeFile(name, bytes);
    }
  }
  // Says that a field should now hold the value in the named files (all five when none).
  void expect(int weapon, int field, const FieldValue& value, std::vector<std::string> files = {}) {
    for (int index = 0; index < NationCount; ++index) {
      if (files.empty() || std::count(files.begin(), files.end(), NationFileNames[index]) > 0) {
        putField(expected_[index], weapon, field, value);
      }
    }
  }
  // Takes a file away; it is expected to stay away.
  void remove(const std::string& name) {
    std::filesystem::remove(directory.path() / name);
    missing_.push_back(name);
  }
  // Every byte of every file against what it should hold; empty when all agree.
  std::string differences() const {
    std::ostringstream out;
    for (int index = 0; index < NationCount; ++index) {
      std::string name = NationFileNames[index];
      bool gone = std::count(missing_.begin(), missing_.end(), name) > 0;
      if (gone != !std::filesystem::exists(directory.path() / name)) out << name << " exists? ";
      if (!gone) describe(name, directory.readFile(name), expected_[index], out);
    }
    return out.str();
  }

  testing_support::TemporaryGameDirectory directory;

 private:
  static int nationIndexOf(const std::string& name) {
    auto at = std::find(NationFileNames.begin(), NationFileNames.end(), name);
    return static_cast<int>(at - NationFileNames.begin());
  }
  static void describe(const std::string& name, const Bytes& have, const Bytes& want,
                       std::ostream& out) {
    if (have.size() != want.size()) out << name << " has " << have.size() << " bytes; ";
    for (std::size_t i = 0; i < std::min(have.size(), want.size()); ++i) {
      if (have[i] != want[i]) out << name << "[" << i << "] is " << int(have[i]) << "; ";
    }
  }

  std::array<Bytes, NationCount> expected_;
  std::vector<std::string> missing_;
};

}  // namespace table::fixture

#include "data/weapon_view.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace data {
namespace {

using testing_support::TemporaryGameDirectory;

std::vector<std::uint8_t> tableBytes(std::size_t size = 7000) {
  return std::vector<std::uint8_t>(size, 0);
}

void putText(std::vector<std::uint8_t>& bytes, std::size_t offset, std::string_view text) {
  std::copy(text.begin(), text.end(), bytes.begin() + offset);
}

WeaponView loadFrom(const std::vector<std::uint8_t>& bytes, std::int32_t weapon) {
  TemporaryGameDirectory game;
  game.writeFile("OBPZ", bytes);
  auto file = platform::NationFile::openExisting("OBPZ");
  FieldCursor cursor;
  cursor.setForWeapon(weapon);
  return loadWeaponView(file ? &*file : nullptr, cursor);
}

TEST(WeaponView, ReadsTheNameAndElevenValuesOfAWeapon) {
  auto bytes = tableBytes();
  putText(bytes, 30, "Panzerfaust");
  for (int index = 1; index < FieldCount; ++index) {
    bytes[fieldOffset(WeaponFields[index], 2)] = static_cast<std::uint8_t>(index * 20);
  }
  bytes[fieldOffset(WeaponFields[1], 2)] = 0xFF;
  WeaponView view = loadFrom(bytes, 2);
  EXPECT_EQ(view.name, "Panzerfaust");
  EXPECT_EQ(view.values[0], 255);  // never -1
  for (int index = 2; index < FieldCount; ++index) EXPECT_EQ(view.values[index - 1], index * 20);
}

TEST(WeaponView, NameSlots) {
  struct Case {
    const char* what;
    std::string slot;      // the 15 bytes of weapon 1's slot
    std::string next;      // what follows in weapon 2's slot
    std::string expected;  // the name of weapon 1
  };
  const Case cases[] = {
      {"full slot without a zero byte", "ABCDEFGHIJKLMNO", "PQRS", "ABCDEFGHIJKLMNO"},
      {"first byte zero", std::string("\0XYZ", 4), "", ""},
      {"short name, bytes behind the zero ignored", std::string("Gun\0junk", 8), "", "Gun"},
      {"glyph bytes kept", "\x1b\x07\x08\x09\x0a\x0d\x9b", "", "\x1b\x07\x08\x09\x0a\x0d\x9b"},
  };
  for (const Case& c : cases) {
    auto bytes = tableBytes();
    putText(bytes, 15, c.slot);
    putText(bytes, 30, c.next);
    EXPECT_EQ(loadFrom(bytes, 1).name, c.expected) << c.what;
  }
}

// A file cut short at each place that matters: every field at or beyond the end reads as what a
// read of that field alone gives, the characters before the end for the name and 0 for a value.
TEST(WeaponView, FilesCutShort) {
  using Values = std::array<std::int16_t, ValueCount>;
  struct Case {
    const char* what;
    std::int32_t weapon;
    std::size_t length;  // of the file, cut from the table below
    std::string name;
    Values values;
  };
  // Weapon n's name is "Bazooka" and its value k (1 to 11) is k + n % 100: the fields of
  // weapon 1 in the order of the file are its name at 15, unknownA 3751, unknownB 4251,
  // projectileSize 4501, unknownAp 4752, apValue 4753, heValue 5252, accuracy 5751, range 6001,
  // unknownC 6251, hvapValue 6501, heatValue 6751.
  const Case cases[] = {
      {"empty file", 1, 0, "", {}},
      {"cut at the name", 1, 15, "", {}},
      {"cut in the middle of the name", 1, 19, "Bazo", {}},
      {"cut just before unknownA", 1, 3751, "Bazooka", {}},
      {"cut just after unknownA", 1, 3752, "Bazooka", {0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0}},
      {"cut just before projectileSize", 1, 4501, "Bazooka", {0, 0, 0, 0, 0, 0, 0, 0, 10, 11, 0}},
      {"cut just after projectileSize", 1, 4502, "Bazooka", {2, 0, 0, 0, 0, 0, 0, 0, 10, 11, 0}},
      {"cut between unknownAp and apValue",
       1,
       4753,
       "Bazooka",
       {2, 3, 0, 0, 0, 0, 0, 0, 10, 11, 0}},
      {"cut just after range", 1, 6002, "Bazooka", {2, 3, 4, 5, 6, 7, 0, 0, 10, 11, 0}},
      {"cut just before heatValue", 1, 6751, "Bazooka", {2, 3, 4, 5, 6, 7, 8, 0, 10, 11, 12}},
      {"cut just after heatValue", 1, 6752, "Bazooka", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"last weapon, cut just before its heatValue",
       245,
       6995,
       "Bazooka",
       {46, 47, 48, 49, 50, 51, 52, 0, 54, 55, 56}},
      {"last weapon, whole table",
       245,
       7000,
       "Bazooka",
       {46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56}},
  };
  for (const Case& c : cases) {
    auto bytes = tableBytes();
    putText(bytes, fieldOffset(WeaponFields[0], c.weapon), "Bazooka");
    for (int index = 1; index < FieldCount; ++index) {
      bytes[fieldOffset(WeaponFields[index], c.weapon)] =
          static_cast<std::uint8_t>(index + c.weapon % 100);
    }
    bytes.resize(c.length);
    WeaponView view = loadFrom(bytes, c.weapon);
    EXPECT_EQ(view.name, c.name) << c.what;
    EXPECT_EQ(view.values, c.values) << c.what;
  }
}

TEST(WeaponView, NoFileGivesTheEmptyNameAndZeros) {
  FieldCursor cursor;
  cursor.setForFirstWeapon();
  EXPECT_EQ(loadWeaponView(nullptr, cursor), WeaponView{});
}

}  // namespace
}  // namespace data

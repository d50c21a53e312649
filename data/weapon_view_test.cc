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

TEST(WeaponView, FilesCutShort) {
  auto bytes = tableBytes();
  putText(bytes, 15, "Bazooka");
  bytes[fieldOffset(WeaponFields[1], 1)] = 9;

  auto middleOfName = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 19);  // "Bazo"
  WeaponView cut = loadFrom(middleOfName, 1);
  EXPECT_EQ(cut.name, "Bazo");
  EXPECT_EQ(cut.values, (std::array<std::int16_t, ValueCount>{}));

  auto beforeSize = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4501);
  EXPECT_EQ(loadFrom(beforeSize, 1).values[0], 0);
  auto justSize = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4502);
  EXPECT_EQ(loadFrom(justSize, 1).values[0], 9);

  EXPECT_EQ(loadFrom({}, 1), WeaponView{});
}

TEST(WeaponView, NoFileGivesTheEmptyNameAndZeros) {
  FieldCursor cursor;
  cursor.setForFirstWeapon();
  EXPECT_EQ(loadWeaponView(nullptr, cursor), WeaponView{});
}

}  // namespace
}  // namespace data

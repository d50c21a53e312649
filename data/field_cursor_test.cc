/*
 * Checks that offsets computed outright match known positions, and that stepping from weapon 1
 * reaches the same offsets as setting the weapon directly. The last two tests turn to the field
 * table behind the cursor: which key selects which field, and that no two fields claim the same
 * byte.
 */
#include "data/field_cursor.h"

#include <gtest/gtest.h>

namespace data {
namespace {

using Positions = std::array<std::int32_t, FieldCount>;

FieldCursor cursorFor(std::int32_t weapon) {
  FieldCursor cursor;
  cursor.setForWeapon(weapon);
  return cursor;
}

TEST(FieldCursor, EntriesOfKnownWeapons) {
  struct Case {
    std::int32_t weapon;
    Positions positions;
  };
  // The name offset is 15 times the weapon number, so weapon 200 gives 3000. The third and fourth
  // entries advance by 2 and interleave: 4752 and 4753, then 4754 and 4755.
  const Case cases[] = {
      {1, {15, 4501, 4752, 4753, 5252, 5751, 6001, 6501, 6751, 3751, 4251, 6251}},
      {2, {30, 4502, 4754, 4755, 5254, 5752, 6002, 6502, 6752, 3752, 4252, 6252}},
      {200, {3000, 4700, 5150, 5151, 5650, 5950, 6200, 6700, 6950, 3950, 4450, 6450}},
      {245, {3675, 4745, 5240, 5241, 5740, 5995, 6245, 6745, 6995, 3995, 4495, 6495}},
  };
  for (const Case& c : cases) EXPECT_EQ(cursorFor(c.weapon).positions, c.positions) << c.weapon;
}

TEST(FieldCursor, FirstWeaponIsWeaponOne) {
  FieldCursor cursor;
  cursor.setForFirstWeapon();
  EXPECT_EQ(cursor, cursorFor(1));
}

TEST(FieldCursor, SteppingAgreesWithSettingOutright) {
  FieldCursor cursor;
  cursor.setForFirstWeapon();
  cursor.stepForward();
  EXPECT_EQ(cursor, cursorFor(2));
  cursor.stepBack();
  EXPECT_EQ(cursor, cursorFor(1));
  // From weapon 1, 244 steps end at 245, so an error in any stride would have grown 244-fold.
  for (int step = 0; step < 244; ++step) cursor.stepForward();
  EXPECT_EQ(cursor, cursorFor(245));
}

// The letter l is skipped, so m takes index 11, directly after k at 10.
TEST(WeaponField, KeysFindTheirFieldsAndLIsNone) {
  EXPECT_EQ(fieldIndexForKey('a'), 0);
  EXPECT_EQ(fieldIndexForKey('k'), 10);
  EXPECT_EQ(fieldIndexForKey('m'), 11);
  EXPECT_EQ(fieldIndexForKey('l'), -1);
  EXPECT_EQ(fieldIndexForKey('n'), -1);
}

TEST(WeaponField, TheTableFitsInsideTheWeaponTableAndFieldsNeverOverlap) {
  // Holds for each byte the index of the field that claimed it, -1 while it is free.
  std::array<int, 7000> owner;
  owner.fill(-1);
  for (int index = 0; index < FieldCount; ++index) {
    const WeaponField& field = WeaponFields[index];
    int width = field.kind == FieldKind::Name ? NameFieldSize : 1;
    for (int weapon = 0; weapon < WeaponSlotCount; ++weapon) {
      for (int byte = 0; byte < width; ++byte) {
        int offset = fieldOffset(field, weapon) + byte;
        // Has to be an ASSERT: it leaves the test before an offset past the end is used to index
        // the array.
        ASSERT_LT(offset, 7000) << field.name;
        EXPECT_EQ(owner[offset], -1) << field.name << " weapon " << weapon;
        owner[offset] = index;
      }
    }
  }
}

}  // namespace
}  // namespace data

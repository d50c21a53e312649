/*
 * Builds a base file and two edited copies of it, merges them, and checks the merged bytes and the
 * number of conflicts. The edits are byte offsets, so the offsets chosen decide whether two
 * changes meet in one merge unit or in separate ones.
 */
#include "table/merge_driver.h"

#include <gtest/gtest.h>

#include "table/demo_table.h"

namespace table {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A byte to set in one side: where and to what.
struct Set {
  std::size_t at;
  std::uint8_t to;
};

// Takes the bytes by value, so the caller's base stays unchanged and can seed both sides and the
// expected result. Each offset must lie inside the file.
Bytes with(Bytes bytes, const std::vector<Set>& sets) {
  for (const Set& set : sets) bytes[set.at] = set.to;
  return bytes;
}

constexpr std::size_t RangeOne = 6001;  // weapon 1's range
// Name slots are 15 bytes and slot 0 comes first, so weapon 2's name covers bytes 30 to 44, and
// this is the last of them.
constexpr std::size_t NameTwoTail = 2 * 15 + 14;
constexpr std::size_t OutsideFields = 3;  // slot 0 of the names: no weapon's
constexpr std::size_t AfterTable = 8000;

TEST(MergeNationBytes, TakesWhatOneSideAloneChangedAndNamesWhatBothChanged) {
  struct Case {
    const char* name;
    std::vector<Set> ours, theirs, merged;
    std::size_t conflicts;
  };
  // Neighbouring bytes 3 and 4 lie outside the fields and merge singly, while bytes 8000 and 8001
  // share the one unit after the table and conflict. In a conflict the expected bytes are ours.
  const Case cases[] = {
      {"disjoint fields",
       {{RangeOne, 1}},
       {{RangeOne + 1, 2}},
       {{RangeOne, 1}, {RangeOne + 1, 2}},
       0},
      {"the same change", {{RangeOne, 1}}, {{RangeOne, 1}}, {{RangeOne, 1}}, 0},
      {"one field twice", {{RangeOne, 1}}, {{RangeOne, 2}}, {{RangeOne, 1}}, 1},
      {"a name's tail", {}, {{NameTwoTail, 9}}, {{NameTwoTail, 9}}, 0},
      {"a name's tail twice", {{NameTwoTail, 8}}, {{NameTwoTail, 9}}, {{NameTwoTail, 8}}, 1},
      {"outside the fields",
       {{OutsideFields, 7}},
       {{OutsideFields + 1, 7}},
       {{OutsideFields, 7}, {OutsideFields + 1, 7}},
       0},
      {"after the table, one side", {}, {{AfterTable, 7}}, {{AfterTable, 7}}, 0},
      {"after the table, both sides",
       {{AfterTable, 8}},
       {{AfterTable + 1, 7}},
       {{AfterTable, 8}},
       1},
  };
  Bytes base = demoNationFile();
  for (const Case& each : cases) {
    NationMerge merge = mergeNationBytes(base, with(base, each.ours), with(base, each.theirs));
    EXPECT_EQ(merge.bytes, with(base, each.merged)) << each.name;
    EXPECT_EQ(merge.conflicts.size(), each.conflicts) << each.name;
  }
}

TEST(MergeNationBytes, ANameChangedOnBothSidesIsOneConflictShownAsNames) {
  Bytes base = demoNationFile();
  // Byte 15 starts weapon 1's name: ours becomes "X7mm Gun" and theirs "5Ymm Gun". The bytes
  // differ, but the slot is one unit.
  Bytes ours = with(base, {{15, 'X'}}), theirs = with(base, {{16, 'Y'}});
  NationMerge merge = mergeNationBytes(base, ours, theirs);
  ASSERT_EQ(merge.conflicts.size(), 1u);
  // Position 0 requires the message to start this way and leaves its remainder open.
  EXPECT_EQ(merge.conflicts[0].find("weapon 1 \"X7mm Gun\", weaponName: base \"57mm Gun\""), 0u)
      << merge.conflicts[0];
  EXPECT_EQ(merge.bytes, ours);
}

TEST(MergeNationBytes, AFileTooShortForTheTableIsOneWhole) {
  // Ours equals base, so theirs is taken whole, its greater length included.
  Bytes base(100, 1), ours(100, 1), theirs(120, 2);
  EXPECT_EQ(mergeNationBytes(base, ours, theirs).bytes, theirs);
  EXPECT_EQ(mergeNationBytes(base, Bytes(100, 3), theirs).conflicts.size(), 1u);
}

}  // namespace
}  // namespace table

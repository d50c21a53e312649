/*
 * Checks selectionOf from both sides: texts it can read, with the lists they give, and texts it
 * must refuse, with the start of the message.
 */
#include "table/selection.h"

#include <gtest/gtest.h>

namespace table {
namespace {

TEST(Selection, ReadsNumbersRangesAndFieldNames) {
  // 2 lies within 1-3 and 33 comes first, yet the result is 1, 2, 3, 33; the fields also come in
  // table order, weaponName (0) before range (6).
  TableSelection chosen = selectionOf("33,1-3,2", "range,weaponName");
  EXPECT_EQ(chosen.error, "");
  EXPECT_EQ(chosen.weapons, (std::vector<int>{1, 2, 3, 33}));
  EXPECT_EQ(chosen.fields, (std::vector<int>{0, 6}));
  TableSelection all = selectionOf("", "");
  EXPECT_EQ(all.weapons.size(), 245u);
  EXPECT_EQ(all.fields.size(), 12u);
}

TEST(Selection, NamesWhatItCannotRead) {
  const std::vector<std::pair<std::string, std::string>> faults = {
      {"0",
       "--weapons: \"0\" is not a weapon number from 1 to 245 or a range of them such as 1-20"},
      {"246", "--weapons: \"246\" is not a weapon number"},
      {"1,,2", "--weapons: \"\" is not a weapon number"},
      {"1-", "--weapons: \"1-\" is not a weapon number"},
      {"9-3", "--weapons: the range 9-3 runs backwards"},
  };
  for (const auto& [text, fault] : faults) {
    EXPECT_TRUE(selectionOf(text, "").error.starts_with(fault)) << text;
  }
  // Field names are case-sensitive: the first item passes and "Range" is refused.
  EXPECT_TRUE(
      selectionOf("", "range,Range").error.starts_with("--fields: unknown field \"Range\""));
}

}  // namespace
}  // namespace table

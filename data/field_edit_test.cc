/*
 * Checks how typed input becomes the bytes of an edit. The number and name rules are tested first
 * on their own, then through the two FieldEdit factories, and last as the byte sequence that
 * editBytes produces, including for edits filled in by hand.
 */
#include "data/field_edit.h"

#include <gtest/gtest.h>

#include <vector>

namespace data {
namespace {

// Copies only the used part of the buffer, so a comparison checks the length as well as the
// content.
std::vector<std::uint8_t> written(const FieldEdit& edit) {
  EditBytes bytes = editBytes(edit);
  return {bytes.span().begin(), bytes.span().end()};
}

TEST(ByteRule, NumbersAboveTheByteStopAtItAndNegativeOnesWrapRound) {
  struct Case {
    std::int16_t number;
    std::uint8_t byte;
  };
  // Only numbers above 255 are capped; negative ones keep their low eight bits. So -257, which is
  // 0xFEFF, gives 0xFF or 255, and -32767, which is 0x8001, gives 1.
  const Case cases[] = {
      {0, 0},    {1, 1},      {90, 90},  {255, 255}, {256, 255},  {1000, 255}, {32767, 255},
      {-1, 255}, {-100, 156}, {-255, 1}, {-256, 0},  {-257, 255}, {-32767, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(byteOfNumber(c.number), c.byte) << c.number;
}

TEST(NameRule, KeepsTheFirstFifteenBytesAsTheyAre) {
  struct Case {
    std::string typed;
    std::string stored;
  };
  // Bytes above 127 and outer spaces must pass unchanged. The last case gives its length
  // explicitly, as a plain literal would already end at the inner zero byte.
  const Case cases[] = {
      {"", ""},
      {"Pak 40", "Pak 40"},
      {"12345678901234", "12345678901234"},
      {"123456789012345", "123456789012345"},
      {"1234567890123456", "123456789012345"},
      {"Kampfwagenkanone 40", "Kampfwagenkanon"},
      {"  spaced  ", "  spaced  "},
      {"\x84\xE1\xFF", "\x84\xE1\xFF"},
      {std::string("ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameOfText(c.typed), c.stored) << c.typed;
}

TEST(FieldEditContent, KeepsTheOffsetAndTheStoredContent) {
  FieldEdit name = FieldEdit::ofName(15, "Kampfwagenkanone 40");
  EXPECT_EQ(name.offset, 15);
  EXPECT_EQ(name.kind, FieldKind::Name);
  EXPECT_EQ(name.name, "Kampfwagenkanon");
  FieldEdit value = FieldEdit::ofNumber(6001, -100);
  EXPECT_EQ(value.offset, 6001);
  EXPECT_EQ(value.kind, FieldKind::Byte);
  EXPECT_EQ(value.value, 156);
}

TEST(EditBytes, AValueIsExactlyItsByte) {
  EXPECT_EQ(written(FieldEdit::ofNumber(4501, 0)), std::vector<std::uint8_t>{0});
  EXPECT_EQ(written(FieldEdit::ofNumber(4501, 255)), std::vector<std::uint8_t>{0xFF});
  EXPECT_EQ(written(FieldEdit::ofNumber(4501, -1)), std::vector<std::uint8_t>{0xFF});
}

TEST(EditBytes, ANameIsEndedByAZeroByteOnlyWhenShorterThanItsSlot) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  // Fourteen characters plus the zero byte just fill the 15-byte slot; with fifteen there is no
  // room left for it.
  const Case cases[] = {
      {"", {0}},
      {"Gun", {'G', 'u', 'n', 0}},
      {"12345678901234", {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', 0}},
      {"123456789012345",
       {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3', '4', '5'}},
  };
  for (const Case& c : cases) EXPECT_EQ(written(FieldEdit::ofName(15, c.name)), c.bytes) << c.name;
}

// Sets the name directly, past the cut that ofName makes, so that the cut inside editBytes is what
// gets tested. The 26-byte name comes out as its first 15 bytes.
TEST(EditBytes, NeverReachPastTheSlotWhateverTheEditHolds) {
  FieldEdit edit;
  edit.kind = FieldKind::Name;
  edit.name = "a name of twenty six bytes";
  EXPECT_EQ(written(edit), std::vector<std::uint8_t>(edit.name.begin(), edit.name.begin() + 15));
  edit.name = std::string("ab\0cdef", 7);
  // The text ends at its inner zero byte, so two characters and one terminator remain, three bytes
  // in all.
  EXPECT_EQ(written(edit), (std::vector<std::uint8_t>{'a', 'b', 0}));
}

}  // namespace
}  // namespace data

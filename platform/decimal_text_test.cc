/*
 * Checks appendDecimal at the ends of its range, with all numbers in one text so that lost earlier
 * content would show.
 */
#include "platform/decimal_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace platform {
namespace {

TEST(DecimalText, AppendsTheWidestNumbersOfEachKindWhole) {
  std::string text = "n=";
  appendDecimal(text, std::numeric_limits<std::int64_t>::min());
  text += ' ';
  appendDecimal(text, std::numeric_limits<std::uint64_t>::max());
  text += ' ';
  // An 8-bit number must come out as digits, not as a character.
  appendDecimal(text, std::uint8_t{255});
  text += ' ';
  appendDecimal(text, 0);
  EXPECT_EQ(text, "n=-9223372036854775808 18446744073709551615 255 0");
}

}  // namespace
}  // namespace platform

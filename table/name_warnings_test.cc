/*
 * Feeds pairs of a held name and a given name to looksConverted and checks the verdict. The tables
 * are grouped by the kind of held name: leading zero, exponent form, fraction, and names that must
 * never warn. Near misses stand beside the matches to pin the limits of each pattern.
 */
#include "table/name_warnings.h"

#include <gtest/gtest.h>

namespace table {
namespace {

struct NameCase {
  const char* held;
  const char* given;
  bool warned;
};

// Taking the array by reference keeps its length, so a table can grow without a count to update.
template <std::size_t Count>
void expectWarnings(const NameCase (&cases)[Count]) {
  for (const NameCase& each : cases) {
    EXPECT_EQ(looksConverted(each.held, each.given), each.warned)
        << each.held << " -> " << each.given;
  }
}

TEST(TableNameWarnings, WarnsOfNumbersMadeOfNamesWithALeadingZero) {
  // Both texts are compared by value: "7,00" is read as 7.00 and equals 007, whereas "-7" is a
  // number but a different one. "7." fails because a point needs a digit after it.
  const NameCase cases[] = {
      {"007", "7", true},   {"007", "7.0", true},      {"007", "7,00", true},
      {"007", "7E0", true}, {"007", "7.00E+00", true}, {"0042", "42", true},
      {"00", "0", true},    {"007", "-7", false},      {"007", "8", false},
      {"007", "7.", false}, {"007", "7E", false},      {"007", "7 ", false},
      {"007", "07", true},  {"007", "007", false},     {"007", "7x", false},
      {"0", "0.0", false},  // a lone zero is no leading zero
      {"07a", "7", false},  {"-07", "-7", false},      {"007", "", false},
  };
  expectWarnings(cases);
}

TEST(TableNameWarnings, WarnsOfNumbersMadeOfNamesInExponentForm) {
  // "12E2" and "1,2E3" are both 1200, so they match. The held name may use only a point, with
  // digits on both sides, hence "1.E3" does not count as exponent form.
  const NameCase cases[] = {
      {"1E3", "1000", true},    {"1e3", "1000", true},   {"1E3", "1.00E+03", true},
      {"2.5E-1", "0.25", true}, {"2.5e+1", "25", true},  {"12E2", "1,2E3", true},
      {"1E3", "999", false},    {"1E3", "1000x", false}, {"E3", "3", false},
      {"1.E3", "1000", false},  {"1E", "1", false},      {"1E+", "1", false},
      {"1E3x", "1000", false},  {"1.5", "1,5", false},  // a plain fraction stays
  };
  expectWarnings(cases);
}

TEST(TableNameWarnings, WarnsOfDatesMadeOfFractions) {
  // Only the shape of the date counts, not its day or month, so "1/2" also matches "Jan 2026". A
  // month's name has 3 to 9 letters, which rules out "Ja" and "Septembers", and a second separator
  // needs digits behind it, which rules out "31.12.".
  const NameCase cases[] = {
      {"1/2", "02/01/2026", true}, {"1/2", "2-Jan", true},          {"1/2", "Jan-2", true},
      {"12/31", "31.12.", false},  {"12/31", "12/31/99", true},     {"1/2", "2026-1-2", true},
      {"1/2", "1.2", true},        {"1/2", "2 January 2026", true}, {"1/2", "2.Jan.26", true},
      {"1/2", "Jan 2026", true},   {"1/2", "2-Ja", false},          {"1/2", "2-Septembers", false},
      {"1/2", "12345/1", false},   {"1/2", "1/234", false},         {"1/2", "1/2/12345", false},
      {"1/2", "2-Jan-1", false},   {"1/2", "Jan-12345", false},     {"1/2", "1/2 ", false},
      {"1/2", "half", false},      {"123/4", "4-Jan", false},       {"1/234", "1/2", false},
      {"1/2/3", "1/2", false},     {"1/2", "2_Jan", false},         {"1/2", "2-J\xC3\xA4n", false},
  };
  expectWarnings(cases);
}

TEST(TableNameWarnings, PassesOverNamesNoSpreadsheetTurnsIntoANumber) {
  // "7" has neither a leading zero nor an exponent, so even the equal value "7.0" passes.
  const NameCase cases[] = {
      {"57mm Gun", "57mm Gunx", false},
      {"88mm Flak", "88", false},
      {"7", "7.0", false},
      {"", "0", false},
      {"1E3", "1E3", false},
      {"\xC3\xA9", "0", false},
  };
  expectWarnings(cases);
}

}  // namespace
}  // namespace table

#include "table/name_warnings.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "table/majority.h"
#include "table/weapon_name.h"

namespace table {

namespace {

bool isDigit(char each) {
  return each >= '0' && each <= '9';
}
bool isLetter(char each) {
  return (each >= 'a' && each <= 'z') || (each >= 'A' && each <= 'Z');
}

// A reader of one text against a pattern of runs and single characters, left to right. Each
// pattern below is read without going back: every run is followed by a character that cannot
// continue it, so the longest run is the only one that can lead to a match.
class Scan {
 public:
  explicit Scan(std::string_view text) : text_(text) {}

  // Takes from `least` to `most` characters of the class, as many as there are.
  bool run(bool (*in)(char), std::size_t least, std::size_t most = std::string_view::npos) {
    std::size_t count = 0;
    while (count < most && at_ < text_.size() && in(text_[at_])) ++at_, ++count;
    return count >= least;
  }
  // Whether the next character is one of `set`; it is taken when it is.
  bool take(std::string_view set) {
    if (at_ == text_.size() || set.find(text_[at_]) == std::string_view::npos) return false;
    ++at_;
    return true;
  }
  bool done() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Digits, then maybe a fraction after one of `points`, then maybe an exponent ("1,5", "2.5E-1"),
// and nothing else.
bool plainNumber(Scan scan, std::string_view points) {
  if (!scan.run(isDigit, 1)) return false;
  if (scan.take(points) && !scan.run(isDigit, 1)) return false;
  if (scan.take("eE")) {
    scan.take("+-");
    if (!scan.run(isDigit, 1)) return false;
  }
  return scan.done();
}

// The number a text holds as a spreadsheet writes one ("1000", "1.00E+03", "1,5"), if it does.
bool numberValue(const std::string& text, double& value) {
  Scan scan(text);
  scan.take("-");
  if (!plainNumber(scan, ".,")) return false;
  std::string point = text;
  std::replace(point.begin(), point.end(), ',', '.');
  value = std::strtod(point.c_str(), nullptr);
  return true;
}

// Digits with a leading zero: "007".
bool leadingZero(const std::string& text) {
  Scan scan(text);
  return scan.take("0") && scan.run(isDigit, 1) && scan.done();
}

// A number in exponent form: "1E3", "2.5e-1".
bool exponentForm(const std::string& text) {
  return plainNumber(Scan(text), ".") && text.find_first_of("eE") != std::string::npos;
}

// A fraction of one- or two-digit numbers: "1/2", "12/31".
bool fraction(const std::string& text) {
  Scan scan(text);
  return scan.run(isDigit, 1, 2) && scan.take("/") && scan.run(isDigit, 1, 2) && scan.done();
}

// "2026-1-2", "02/01/2026", "1.2": numbers apart by - / or . (the last one may be left out).
bool numericDate(std::string_view text) {
  Scan scan(text);
  if (!scan.run(isDigit, 1, 4) || !scan.take("-/.") || !scan.run(isDigit, 1, 2)) return false;
  if (scan.take("-/.") && !scan.run(isDigit, 1, 4)) return false;
  return scan.done();
}

// "2-Jan", "2 January 2026": a day and a month's name (and maybe a year).
bool dayMonthDate(std::string_view text) {
  Scan scan(text);
  if (!scan.run(isDigit, 1, 2) || !scan.take("-. ") || !scan.run(isLetter, 3, 9)) return false;
  if (scan.take("-. ") && !scan.run(isDigit, 2, 4)) return false;
  return scan.done();
}

// "Jan-2", "Jan 2026": a month's name and a number.
bool monthNumberDate(std::string_view text) {
  Scan scan(text);
  return scan.run(isLetter, 3, 9) && scan.take("-. ") && scan.run(isDigit, 1, 4) && scan.done();
}

bool looksLikeDate(const std::string& text) {
  return numericDate(text) || dayMonthDate(text) || monthNumberDate(text);
}

}  // namespace

bool looksConverted(const std::string& held, const std::string& given) {
  if (held == given) return false;
  double number = 0;
  if ((leadingZero(held) || exponentForm(held)) && numberValue(given, number)) {
    return number == std::strtod(held.c_str(), nullptr);
  }
  return fraction(held) && looksLikeDate(given);
}

std::vector<std::string> convertedNameWarnings(const NationTables& tables,
                                               const std::vector<WeaponUpdate>& weapons) {
  std::vector<std::string> warnings;
  for (const WeaponUpdate& weapon : weapons) {
    if (!weapon.fields[0]) continue;
    std::string held = nameAsUtf8(weaponNameOf(tables, weapon.number));
    std::string given = nameAsUtf8(std::get<std::string>(*weapon.fields[0]));
    if (!looksConverted(held, given)) continue;
    warnings.push_back("line " + std::to_string(weapon.line) + ", " + fieldLabel(weapon.number, 0) +
                       ": " + quotedText(given) +
                       " looks like a spreadsheet's number or date for " + quotedText(held) +
                       "; if the name is meant, format the column as text");
  }
  return warnings;
}

}  // namespace table

#include "table/name_warnings.h"

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "table/majority.h"
#include "table/weapon_name.h"

namespace table {

namespace {

bool matches(const std::string& text, const char* pattern) {
  return std::regex_match(text, std::regex(pattern));
}

// The number a text holds as a spreadsheet writes one ("1000", "1.00E+03", "1,5"), if it does.
bool numberValue(const std::string& text, double& value) {
  if (!matches(text, R"(-?[0-9]+([.,][0-9]+)?([eE][+-]?[0-9]+)?)")) return false;
  std::string point = text;
  std::replace(point.begin(), point.end(), ',', '.');
  value = std::strtod(point.c_str(), nullptr);
  return true;
}

bool looksLikeDate(const std::string& text) {
  return matches(text, R"([0-9]{1,4}[-/.][0-9]{1,2}([-/.][0-9]{1,4})?)") ||
         matches(text, R"([0-9]{1,2}[-. ][A-Za-z]{3,9}([-. ][0-9]{2,4})?)") ||
         matches(text, R"([A-Za-z]{3,9}[-. ][0-9]{1,4})");
}

}  // namespace

bool looksConverted(const std::string& held, const std::string& given) {
  if (held == given) return false;
  double number = 0;
  if (matches(held, "0[0-9]+") && numberValue(given, number)) {
    return number == std::strtod(held.c_str(), nullptr);
  }
  if (matches(held, R"([0-9]+([.][0-9]+)?[eE][+-]?[0-9]+)") && numberValue(given, number)) {
    return number == std::strtod(held.c_str(), nullptr);
  }
  return matches(held, "[0-9]{1,2}/[0-9]{1,2}") && looksLikeDate(given);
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

/*
 * Turns the two selection texts of a dump into rising lists of weapon numbers and field indexes.
 * Each text is split at its commas, and each item sets flags in a vector of bools; selectionOf
 * then walks the flags in order. That is why overlaps and repeats do no harm and the order of the
 * text is lost.
 */
#include "table/selection.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "data/weapon_field.h"
#include "table/weapon_name.h"

namespace table {

namespace {

// Empty items are kept, so "1,,2" gives three parts and the reader can refuse the middle one. The
// views point into text, which must outlive them.
std::vector<std::string_view> items(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

// The whole text must be used up: "5x" stops at x and gives nullopt, as does an empty text or a
// number too large for int.
std::optional<int> weaponNumber(std::string_view text) {
  int number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (number < 1 || number > data::LastWeaponNumber) return std::nullopt;
  return number;
}

std::string readWeapons(const std::string& text, std::vector<bool>& chosen) {
  for (std::string_view item : items(text)) {
    // Only the first dash splits the item, so in "1-20-30" the second half is "20-30", which is no
    // number. A single number is a range from itself to itself.
    std::size_t dash = item.find('-');
    std::optional<int> first = weaponNumber(item.substr(0, dash));
    std::optional<int> last =
        dash == std::string_view::npos ? first : weaponNumber(item.substr(dash + 1));
    if (!first || !last) {
      return "--weapons: " + quotedText(item, 40) +
             " is not a weapon number from 1 to 245 or a "
             "range of them such as 1-20";
    }
    if (*last < *first) return "--weapons: the range " + std::string(item) + " runs backwards";
    // Both ends are within 1 to 245 here, so the index stays inside the vector of 246 flags.
    for (int number = *first; number <= *last; ++number) chosen[number] = true;
  }
  return "";
}

std::string readFields(const std::string& text, std::vector<bool>& chosen) {
  for (std::string_view item : items(text)) {
    bool known = false;
    for (int field = 0; field < data::FieldCount; ++field) {
      if (data::WeaponFields[field].name == item) known = chosen[field] = true;
    }
    if (known) continue;
    std::string names;
    for (const data::WeaponField& field : data::WeaponFields) {
      names += (names.empty() ? "" : ", ") + std::string(field.name);
    }
    return "--fields: unknown field " + quotedText(item, 40) + "; the fields are " + names;
  }
  return "";
}

}  // namespace

// An empty text sets all flags from the start. A fault in the weapons keeps the fields from being
// read, and flags set before a fault stay set, so error must be looked at before the lists.
TableSelection selectionOf(const std::string& weapons, const std::string& fields) {
  TableSelection selection;
  std::vector<bool> weaponChosen(data::LastWeaponNumber + 1, weapons.empty());
  std::vector<bool> fieldChosen(data::FieldCount, fields.empty());
  if (!weapons.empty()) selection.error = readWeapons(weapons, weaponChosen);
  if (selection.error.empty() && !fields.empty()) selection.error = readFields(fields, fieldChosen);
  for (int number = 1; number <= data::LastWeaponNumber; ++number) {
    if (weaponChosen[number]) selection.weapons.push_back(number);
  }
  for (int field = 0; field < data::FieldCount; ++field) {
    if (fieldChosen[field]) selection.fields.push_back(field);
  }
  return selection;
}

}  // namespace table

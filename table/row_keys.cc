/*
 * Turns column names into indexes from 0 to KeyCount - 1, and tells which names to pass over or
 * list in a message. The field names come from WeaponFields, so a field added there is known here
 * too.
 */
#include "table/row_keys.h"

#include <algorithm>

#include "data/weapon_field.h"
#include "table/compare.h"

namespace table {

// With 12 fields, "range" (field 6) gives 1 + 6 = 7 and "old.range" gives 13 + 6 = 19. OldByteKey
// is compared before "old." is cut off, as afterwards it could no longer match.
int keyIndex(std::string_view key) {
  if (key == "number") return NumberKey;
  if (key == OffsetKey) return OffsetKeyIndex;
  if (key == ByteKey) return ByteKeyIndex;
  if (key == OldByteKey) return OldByteKeyIndex;
  bool old = key.starts_with("old.");
  if (old) key.remove_prefix(4);
  for (int field = 0; field < data::FieldCount; ++field) {
    if (data::WeaponFields[field].name == key) return (old ? FirstOldKey : FirstFieldKey) + field;
  }
  return -1;
}

// Names must match exactly, including case.
bool ignoredKey(const std::string& key, const std::vector<std::string>& ignored) {
  return key.starts_with('#') || std::find(ignored.begin(), ignored.end(), key) != ignored.end();
}

std::string knownColumnsNote() {
  std::string keys = "the columns are number";
  for (const data::WeaponField& field : data::WeaponFields) keys += ", " + std::string(field.name);
  return keys + ", old.FIELD for a field's old value, " + OffsetKey + ", " + ByteKey + " and " +
         OldByteKey +
         "; a column whose name begins with # is passed over, as is one that "
         "--ignore-column names";
}

}  // namespace table

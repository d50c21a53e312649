#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/weapon_field.h"

// The columns of a weapon table file (CSV) and the keys of its objects (JSON): "number", the
// field names of WeaponFields, old.FIELD for a field's old value, and offset, byte and old.byte
// for a raw change of a table byte.
namespace table {

inline constexpr int NumberKey = 0;
inline constexpr int FirstFieldKey = 1;                                // then one per field
inline constexpr int FirstOldKey = FirstFieldKey + data::FieldCount;   // then one per field
inline constexpr int OffsetKeyIndex = FirstOldKey + data::FieldCount;  // "offset"
inline constexpr int ByteKeyIndex = OffsetKeyIndex + 1;                // "byte"
inline constexpr int OldByteKeyIndex = OffsetKeyIndex + 2;             // "old.byte"
inline constexpr int KeyCount = OffsetKeyIndex + 3;

// Where a key stands among the known ones, or -1 for any other.
int keyIndex(std::string_view key);

// Whether a column or key is to be passed over: its name begins with '#' (a notes column), or
// it is one of those the user named.
bool ignoredKey(const std::string& key, const std::vector<std::string>& ignored);

// The known keys and the ones passed over, for the message about an unknown column: "the columns
// are number, weaponName, ..., old.FIELD for a field's old value, offset, byte, old.byte; ...".
std::string knownColumnsNote();

}  // namespace table

#pragma once

#include <string>
#include <vector>

#include "table/game_tables.h"
#include "table/weapon_table.h"

// What a mod changed: the fields in which one weapon table differs from another, as text for
// people and as a patch that import applies.
namespace table {

// One field of one weapon that holds another value in the mod than in the base.
struct FieldDelta {
  int weapon = 0;
  int field = 0;  // index in WeaponFields
  FieldValue before;
  FieldValue after;
  std::string name = {};  // the weapon's name in the base

  bool operator==(const FieldDelta&) const = default;
};

// Every field of weapons 1 to 245 that differs, by weapon and then in the order of WeaponFields.
std::vector<FieldDelta> compareTables(const WeaponTable& base, const WeaponTable& mod);

// "weapon 12 "Pak 40", range: 140 -> 99".
std::string deltaLine(const FieldDelta& delta);

// "table byte 44: 0 -> 65".
std::string byteDeltaLine(const ByteDelta& delta);

// The keys of a patch's raw byte changes: the offset in the table, the new byte, the old one.
inline constexpr const char* OffsetKey = "offset";
inline constexpr const char* ByteKey = "byte";
inline constexpr const char* OldByteKey = "old.byte";

// The deltas as a sparse CSV patch: the column number, then for each field that changes in any
// weapon its column and an old.FIELD column with the base's value; one record per weapon that
// changes, blank where its field does not. Raw byte changes, when there are any, add the columns
// offset, byte and old.byte, and one record each with a blank number.
std::string patchCsv(const std::vector<FieldDelta>& deltas,
                     const std::vector<ByteDelta>& bytes = {});

// The deltas as a JSON patch: one object per weapon that changes, with its number and, for each
// field that changes, the new value and the old one under old.FIELD; then one object per raw
// byte change with the keys offset, byte and old.byte.
std::string patchJson(const std::vector<FieldDelta>& deltas,
                      const std::vector<ByteDelta>& bytes = {});

// The deltas as Markdown: a table of number, weapon, field, base and mod; then, when there are
// raw byte changes, a table of offset, base and mod.
std::string patchMarkdown(const std::vector<FieldDelta>& deltas,
                          const std::vector<ByteDelta>& bytes = {});

// The key of the column that carries a field's old value: "old.range".
std::string oldKey(int field);

}  // namespace table

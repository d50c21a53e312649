#pragma once

#include <string>

#include "table/selection.h"
#include "table/table_rows.h"
#include "table/weapon_table.h"

// The weapon table of one nation file as text, for reading, keeping and sharing.
namespace table {

// CSV: a header record "number,weaponName,projectileSize,...,unknownC", then one record per
// weapon: its number, its name in UTF-8 (quoted where RFC 4180 wants it, or where it begins or
// ends with a space) and its eleven values in decimal. Records end with a line feed.
std::string dumpCsv(const WeaponTable& weapons);

// JSON: a list with one object per weapon on a line of its own, its keys "number" and the field
// names in the order of the CSV header, the name a string, the others numbers.
std::string dumpJson(const WeaponTable& weapons);

// The table in the given form.
std::string dumpTable(const WeaponTable& weapons, TableFormat format);

// The chosen weapons and fields of the table in the given form, the number always first; as
// Markdown a table for a forum post, with the cells of the CSV.
std::string dumpTable(const WeaponTable& weapons, TableFormat format,
                      const TableSelection& selection);
std::string dumpCsv(const WeaponTable& weapons, const TableSelection& selection);
std::string dumpJson(const WeaponTable& weapons, const TableSelection& selection);
std::string dumpMarkdown(const WeaponTable& weapons, const TableSelection& selection);

}  // namespace table

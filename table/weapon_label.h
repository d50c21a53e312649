#pragma once

#include <string>

// How the tool names a field of a weapon where a reader wants to know which weapon it is.
namespace table {

// "weapon 12 "Panzerfaust", range": the number, the name (its bytes in a nation file, shown as
// quoted UTF-8) and the field.
std::string namedLabel(int weaponNumber, int field, const std::string& name);

}  // namespace table

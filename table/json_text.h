#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "table/weapon_table.h"

// JSON as the tool writes it: a field's value, and a list of objects one to a line.
namespace table {

// A value as JSON holds it: a name as a UTF-8 string, a byte as a number.
nlohmann::ordered_json jsonValue(const FieldValue& value);

// The objects as a JSON list, each on a line of its own behind two spaces; bytes that are not
// UTF-8 are written as U+FFFD.
std::string jsonList(const std::vector<nlohmann::ordered_json>& objects);

}  // namespace table

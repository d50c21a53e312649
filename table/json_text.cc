/*
 * Turns a field's value into JSON and prints objects one to a line, with their keys in the order
 * they were added.
 */
#include "table/json_text.h"

#include "table/weapon_name.h"

namespace table {

nlohmann::ordered_json jsonValue(const FieldValue& value) {
  if (const std::string* name = std::get_if<std::string>(&value)) return nameAsUtf8(*name);
  return std::get<std::uint8_t>(value);
}

std::string jsonList(const std::vector<nlohmann::ordered_json>& objects) {
  std::string text = "[\n";
  for (std::size_t index = 0; index < objects.size(); ++index) {
    // An indent of -1 keeps the object on one line; the default error handler would throw on bad
    // UTF-8.
    text += "  " +
            objects[index].dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += index + 1 < objects.size() ? ",\n" : "\n";
  }
  return text + "]\n";
}

}  // namespace table

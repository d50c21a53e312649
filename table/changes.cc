/*
 * Works out which files a new field value would alter, and words that as text. changeTo gathers
 * the old values into a FieldChange; changeLine and changeLines both build on appendChangeLine,
 * which adds to a string the caller owns.
 */
#include "table/changes.h"

#include <algorithm>

namespace table {

std::optional<FieldChange> changeTo(const NationTables& tables, int weapon, int field,
                                    const FieldValue& value) {
  std::vector<FileValue> values = fileValues(tables, weapon, field);
  FieldChange change{weapon, field, value, {}, false};
  // Must be asked before the loop below, which moves values out of the list.
  bool alike = allAlike(values);
  change.before.reserve(values.size());
  for (FileValue& each : values) {
    if (each.value != value) change.before.push_back(std::move(each));
  }
  if (change.before.empty()) return std::nullopt;
  // Equal sizes mean that no file held the new value yet. Old values 95, 95 and 91 going to 90
  // pass that test but are not alike, so the files are named.
  change.everyFileAlike = change.before.size() == values.size() && alike;
  return change;
}

std::string changeLine(const FieldChange& change) {
  std::string line;
  appendChangeLine(line, change);
  return line;
}

void appendChangeLine(std::string& out, const FieldChange& change) {
  appendFieldLabel(out, change.weapon, change.field);
  out += ':';
  auto appendChanged = [&](const FieldValue& old) {
    appendShownValue(out, old);
    out += " -> ";
    appendShownValue(out, change.value);
  };
  if (change.everyFileAlike) {
    out += ' ';
    appendChanged(change.before.front().value);
    return;
  }
  for (std::size_t index = 0; index < change.before.size(); ++index) {
    out += index == 0 ? " " : ", ";
    out += change.before[index].file;
    out += ' ';
    appendChanged(change.before[index].value);
  }
}

std::string changeLines(const std::vector<FieldChange>& changes) {
  std::string lines;
  // Most lines of a whole table's change are shorter than this.
  constexpr std::size_t TypicalLine = 40;
  lines.reserve(changes.size() * TypicalLine);
  for (const FieldChange& change : changes) {
    appendChangeLine(lines, change);
    lines += '\n';
  }
  return lines;
}

}  // namespace table

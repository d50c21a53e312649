#include "table/changes.h"

#include <algorithm>

#include "data/edit_writer.h"

namespace table {

namespace {

// The editor's warning begins a screen line; here it follows the field it is about.
std::string warningAfterLabel(const std::vector<data::WriteFailure>& failures) {
  std::string warning = data::writeWarningText(failures);
  if (!warning.empty()) warning[0] = 'n';
  return warning;
}

}  // namespace

std::optional<FieldChange> changeTo(const NationTables& tables, int weapon, int field,
                                    const FieldValue& value) {
  std::vector<FileValue> values = fileValues(tables, weapon, field);
  FieldChange change{weapon, field, value, {}, false};
  std::copy_if(values.begin(), values.end(), std::back_inserter(change.before),
               [&](const FileValue& each) { return each.value != value; });
  if (change.before.empty()) return std::nullopt;
  change.everyFileAlike = change.before.size() == values.size() && allAlike(values);
  return change;
}

std::string changeLine(const FieldChange& change) {
  std::string arrow = " -> " + shownValue(change.value);
  std::string line = fieldLabel(change.weapon, change.field) + ":";
  if (change.everyFileAlike) return line + " " + shownValue(change.before.front().value) + arrow;
  for (std::size_t index = 0; index < change.before.size(); ++index) {
    const FileValue& each = change.before[index];
    line += (index == 0 ? " " : ", ") + each.file + " " + shownValue(each.value) + arrow;
  }
  return line;
}

std::vector<std::string> writeChanges(const std::vector<FieldChange>& changes,
                                      platform::NationFileAccess& files) {
  std::vector<std::string> warnings;
  for (const FieldChange& change : changes) {
    std::vector<data::WriteFailure> failures =
        data::writeEdit(fieldEdit(change.weapon, change.field, change.value), files);
    if (!failures.empty()) {
      warnings.push_back(fieldLabel(change.weapon, change.field) + ": " +
                         warningAfterLabel(failures));
    }
  }
  return warnings;
}

}  // namespace table

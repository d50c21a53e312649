#include "app/edit_commands.h"

#include "app/edit_propagation.h"
#include "console/line_input.h"
#include "data/field_edit.h"
#include "data/weapon_field.h"

namespace app {

namespace {

constexpr std::int16_t PromptRow = 22;

// Reads the answer below the prompt: the name as typed, or a number, which the byte rule brings
// into the field's one byte. nullopt when the user gave up the prompt with Esc.
std::optional<data::FieldEdit> readFieldEdit(EditorState& state, const data::WeaponField& field,
                                             std::int32_t offset) {
  console::LineInput input(state.screen, state.keyboard);
  if (field.kind == data::FieldKind::Name) {
    std::optional<std::string> name = input.readText();
    if (!name) return std::nullopt;
    return data::FieldEdit::ofName(offset, *name);
  }
  std::optional<std::int16_t> number = input.readInt16();
  if (!number) return std::nullopt;
  return data::FieldEdit::ofNumber(offset, *number);
}

}  // namespace

// The prompt is written over the weapon screen as it stands; the redraw after the write, or
// after Esc, removes it.
Step editField(EditorState& state, int fieldIndex) {
  const data::WeaponField& field = data::WeaponFields[fieldIndex];
  state.screen.placeCursor(PromptRow, 0);
  state.screen.writeText(field.prompt);
  state.screen.writeNewline();
  std::optional<data::FieldEdit> edit =
      readFieldEdit(state, field, state.fieldCursor.positions[fieldIndex]);
  if (!edit) return Step::DrawWeaponScreen;
  return propagateEdit(state, *edit);
}

}  // namespace app

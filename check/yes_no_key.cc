#include "check/yes_no_key.h"

#include <optional>

namespace check {

namespace {

constexpr std::uint8_t CtrlC = 3;
// Clearing bit 5 turns a lower-case letter into its upper-case form.
constexpr std::uint8_t UpperCaseMask = 223;

// The answer a key gives, if any. A key without a character is told only by its scan code, and
// some scan codes equal the codes of Y and N (Shift+F6 is 89), so it never answers; nor does a
// typed picture of a control byte (♥ is not Ctrl+C).
std::optional<YesNoAnswer> answerOf(platform::KeyEvent key) {
  if (key.character == 0 || key.typedGlyph) return std::nullopt;
  if (key.character == CtrlC) return YesNoAnswer::Break;
  auto upper = static_cast<std::int16_t>(key.character & UpperCaseMask);
  if (upper == static_cast<std::int16_t>(YesNoAnswer::Yes)) return YesNoAnswer::Yes;
  if (upper == static_cast<std::int16_t>(YesNoAnswer::No)) return YesNoAnswer::No;
  return std::nullopt;
}

}  // namespace

YesNoAnswer yesNoKey(platform::Keyboard& keyboard) {
  for (;;) {
    if (!keyboard.keyWaiting()) {
      keyboard.waitForKey();
      continue;
    }
    if (std::optional<YesNoAnswer> answer = answerOf(keyboard.takeKey())) return *answer;
  }
}

}  // namespace check

/*
 * Builds numbered steps, each pairing an action on the terminal with a test for the screen it
 * should lead to. The screen to expect is worked out from the step number alone, with no state
 * kept between calls, so steps must be taken in order from 0 with none left out. The tests hold
 * the terminal by reference, so a step must not outlive it.
 */
#include "bench/walks.h"

#include <string>

#include "bench/game.h"

namespace bench::walks {

namespace {

constexpr int RangeRow = 9;
constexpr int HexeditRows = 100;
constexpr int HexeditPages = 15;
constexpr long RowBytes = 16;
// A page moves 384 bytes, so 15 pages reach offset 5760.
constexpr long PageBytes = 24 * RowBytes;

Step showing(e2e::PtyTerminal& terminal, std::string key, int weapon) {
  return keyStep(terminal, std::move(key),
                 [&terminal, weapon] { return showsWeapon(terminal, weapon); });
}

Step rowSays(e2e::PtyTerminal& terminal, std::string key, int row, std::string text) {
  return keyStep(terminal, std::move(key),
                 [&terminal, row, text] { return terminal.rowText(row) == text; });
}

// A step through the file in hexedit: `down` steps forwards, then as many back.
Step hexeditMove(e2e::PtyTerminal& terminal, int i, int count, long stride,
                 std::string_view forward, std::string_view back) {
  int at = i % (2 * count);
  bool ahead = at < count;
  // With a count of 100 and a stride of 16, steps 0 to 99 lead to offsets 16 to 1600, and steps
  // 100 to 199 go from 1584 back to 0, where the next cycle starts.
  long offset = stride * (ahead ? at + 1 : 2 * count - 1 - at);
  return keyStep(terminal, std::string(ahead ? forward : back),
                 [&terminal, offset] { return hexeditAt(terminal, offset); });
}

}  // namespace

Step next(e2e::PtyTerminal& terminal, int i) {
  // Step 0 leads to weapon 2; the remainder is 0 when i + 1 reaches LastWeapon, which leads back
  // to weapon 1.
  return showing(terminal, "n", 1 + (i + 1) % LastWeapon);
}

Step list(e2e::PtyTerminal& terminal, int i) {
  int stop = i % ListCycle;
  if (stop == 0) return rowSays(terminal, "v", 22, ListPrompt);
  // The first page has its prompt on row 22, the pages after it on row 23. Stops 1 to 11 turn
  // pages and stop 12 returns to weapon 1.
  if (stop < ListCycle - 1) return rowSays(terminal, "x", 23, ListPrompt);
  return showing(terminal, "x", 1);
}

Step edit(e2e::PtyTerminal& terminal, int i) {
  if (i % 2 == 0) return rowSays(terminal, "g", 22, "Enter new range:");
  // Steps 1, 3 and 5 enter 90, 91 and 90, so each edit changes the value and the range row can
  // tell it from the edit before.
  std::string value = std::to_string(90 + (i / 2) % 2);
  return keyStep(terminal, value + "\r", [&terminal, value] {
    return showsWeapon(terminal, 1) && terminal.rowText(RangeRow).ends_with(" " + value);
  });
}

Step resize(e2e::PtyTerminal& terminal, int i, std::function<bool()> done) {
  int columns = i % 2 == 0 ? 81 : 80;
  return Step{[&terminal, columns] {
                terminal.resize(25, columns);
                return true;
              },
              std::move(done)};
}

Step hexeditRow(e2e::PtyTerminal& terminal, int i) {
  return hexeditMove(terminal, i, HexeditRows, RowBytes, e2e::keys::ApplicationDown,
                     e2e::keys::ApplicationUp);
}

Step hexeditPage(e2e::PtyTerminal& terminal, int i) {
  return hexeditMove(terminal, i, HexeditPages, PageBytes, e2e::keys::PageDown, e2e::keys::PageUp);
}

Step echo(e2e::PtyTerminal& terminal, int) {
  // Nothing on the screen is tested here, so this step's condition holds at once.
  return keyStep(terminal, "x", [] { return true; });
}

}  // namespace bench::walks

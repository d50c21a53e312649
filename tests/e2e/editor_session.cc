#include "e2e/editor_session.h"

#include <array>

#include "e2e/title_screen.h"

namespace e2e {

namespace {

// A mode a program may switch on, and what switches it off (or back to what it was).
struct ModeSwitch {
  const char* name;
  std::string_view on;
  std::string_view off;
};

constexpr std::array<ModeSwitch, 4> ModeSwitches = {{
    {"alternate screen", "\x1b[?1049h", "\x1b[?1049l"},
    {"application cursor keys", "\x1b[?1h", "\x1b[?1l"},
    {"application keypad", "\x1b=", "\x1b>"},
    {"Alt sends Escape", "\x1b[?1036h", "\x1b[?1036r"},
}};

// The mode switches left on at the end of the output.
std::string modesLeftOn(const std::string& output) {
  std::string left;
  for (const ModeSwitch& mode : ModeSwitches) {
    std::size_t on = output.rfind(mode.on);
    std::size_t off = output.rfind(mode.off);
    if (on != std::string::npos && (off == std::string::npos || off < on)) {
      left += std::string(mode.name) + "; ";
    }
  }
  return left;
}

bool isDefaultPen(const ScreenCell& pen) {
  return pen.foreground == DefaultColour && pen.background == DefaultColour && !pen.bold &&
         !pen.blink && !pen.reverse;
}

}  // namespace

SessionOptions editorOptions(const std::string& term, const std::string& locale, int rows,
                             int columns) {
  return SessionOptions{EDITOR_PATH, {}, term, locale, rows, columns};
}

::testing::AssertionResult startAtTitle(PtyTerminal& terminal) {
  if (!writeNationFiles(terminal.gameDirectory())) {
    return ::testing::AssertionFailure() << "cannot write the nation files";
  }
  if (!terminal.start()) return ::testing::AssertionFailure() << "cannot start the editor";
  if (terminal.waitFor([&] { return showsTitle(terminal); })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no title screen (" << titleDifference(terminal) << "):\n"
                                       << terminal.screenDump();
}

::testing::AssertionResult stillRunning(PtyTerminal& terminal) {
  terminal.waitSettled();
  ExitStatus status = terminal.waitExit(Milliseconds(0));
  if (status.kind == ExitStatus::Kind::Running) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the editor ended: " << status << "\n"
                                       << terminal.screenDump();
}

::testing::AssertionResult terminalRestored(const PtyTerminal& terminal) {
  std::string problems = modesDifference(terminal.startModes(), terminal.currentModes());
  if (terminal.altScreenActive()) problems += "still on the alternate screen; ";
  if (!terminal.cursorVisible()) problems += "cursor hidden; ";
  if (!isDefaultPen(terminal.pen())) problems += "pen not reset; ";
  problems += modesLeftOn(terminal.output());
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terminal not restored: " << problems;
}

}  // namespace e2e

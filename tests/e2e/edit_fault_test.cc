// Edits that meet files which changed after the start-up check, and signals that arrive while an
// edit is written: a file too short for the field keeps the edit out of every file and is not
// extended; a file that was there at the check and is gone, or cannot be looked at, keeps it out
// and is named on row 24; one missing at the check stays silent; an ending signal takes effect
// only once the edit is in every file.
// The five files are compared with the model after each run.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "e2e/title_screen.h"
#include "faults/nation_game.h"

namespace e2e {
namespace {

using faults::NationGame;
using faults::quitRestored;

const faults::Field& Range = *faults::fieldOfKey('g');

// Types a range for weapon 1 and takes it into the model for the named files.
::testing::AssertionResult editRange(PtyTerminal& terminal, NationGame& game,
                                     const std::vector<std::string>& takenBy,
                                     std::string_view warning) {
  if (auto typed = faults::answerPrompt(terminal, 'g', "90"); !typed) return typed;
  game.take(faults::offsetOf(Range, 1), faults::editBytes(Range, "90"), takenBy);
  return faults::waitForWeapon(terminal, game.weaponRows(1), warning);
}

// Types a range for weapon 1 that no file may take.
::testing::AssertionResult editRangeRefused(PtyTerminal& terminal, const NationGame& game,
                                            std::string_view warning) {
  if (auto typed = faults::answerPrompt(terminal, 'g', "90"); !typed) return typed;
  return faults::waitForWeapon(terminal, game.weaponRows(1), warning);
}

TEST(EditFaultTest, FilesTooShortForTheFieldAreNamedAndNotExtended) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  game.set("OBBR", {});
  game.set("OBMA", {game.bytes("OBMA").begin(), game.bytes("OBMA").begin() + 1});
  game.set("OBUS", {game.bytes("OBUS").begin(), game.bytes("OBUS").begin() + 10});
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  ASSERT_TRUE(editRangeRefused(terminal, game, "Not written: OBBR, OBMA, OBUS (too short)"));
  EXPECT_TRUE(quitRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

TEST(EditFaultTest, AFileGoneSinceTheCheckIsNamed) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  std::filesystem::remove(terminal.gameDirectory().path() / "OBMA");
  game.forget("OBMA");
  ASSERT_TRUE(editRangeRefused(terminal, game, "Not written: OBMA (missing)"));
  EXPECT_TRUE(quitRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

TEST(EditFaultTest, AFileMissingAtTheCheckStaysSilent) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  game.forget("OBJA");
  ASSERT_TRUE(game.writeInto(terminal.gameDirectory()));
  ASSERT_TRUE(terminal.start());
  ASSERT_TRUE(terminal.waitFor([&] { return showsTitle(terminal); }));
  ASSERT_TRUE(terminal.send(" "));
  ASSERT_TRUE(terminal.waitForText("The listed files are not present")) << terminal.screenDump();
  ASSERT_TRUE(terminal.send("y"));
  ASSERT_TRUE(faults::waitForWeapon(terminal, game.weaponRows(1)));
  ASSERT_TRUE(editRange(terminal, game, {}, ""));
  EXPECT_TRUE(quitRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

// The reason fstat gives after a good open is the one shown.
TEST(EditFaultTest, AFailedFstatIsNamedWithItsOwnReason) {
  PtyTerminal terminal(faults::faultOptions("OBUS:fstat=EIO"));
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(
      terminal, game, false, "Read-only: OBUS (Input/output error): edits cannot be written"));
  ASSERT_TRUE(editRangeRefused(terminal, game, "Not written: OBUS (Input/output error)"));
  EXPECT_TRUE(quitRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

// The signal comes just before the write into OBMA, the third of five; it ends the editor, with
// the terminal restored, only once all five files have the edit.
struct HeldSignal {
  const char* name;
  int number;
};

void PrintTo(const HeldSignal& signal, std::ostream* out) {
  *out << "SIG" << signal.name;
}

class EditSignalTest : public ::testing::TestWithParam<HeldSignal> {};

TEST_P(EditSignalTest, AnEndingSignalWaitsUntilTheEditIsInEveryFile) {
  PtyTerminal terminal(faults::faultOptions(std::string("OBMA:signal=") + GetParam().name));
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  ASSERT_TRUE(faults::answerPrompt(terminal, 'g', "90"));
  game.take(faults::offsetOf(Range, 1), faults::editBytes(Range, "90"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::signalled(GetParam().number)) << terminal.screenDump();
  EXPECT_TRUE(terminalRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EditSignalTest,
                         ::testing::Values(HeldSignal{"TERM", SIGTERM}, HeldSignal{"HUP", SIGHUP},
                                           HeldSignal{"INT", SIGINT}, HeldSignal{"QUIT", SIGQUIT},
                                           HeldSignal{"PIPE", SIGPIPE}, HeldSignal{"USR1", SIGUSR1},
                                           HeldSignal{"USR2", SIGUSR2}, HeldSignal{"ALRM", SIGALRM},
                                           HeldSignal{"VTALRM", SIGVTALRM},
                                           HeldSignal{"PROF", SIGPROF}, HeldSignal{"XCPU", SIGXCPU},
                                           HeldSignal{"STKFLT", SIGSTKFLT},
                                           HeldSignal{"PWR", SIGPWR}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

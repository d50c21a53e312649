// File operations that fail under the editor as it is built, made to fail by the fault
// interposer: opens refused, reads failing, full disks, short and partial writes, interrupted
// calls. The editor goes on, the screen shows what OBPZ gave, an edit that one file cannot take
// goes into none (the files written before a failing one get their old bytes back), the warning
// names the file that kept it out, and no other byte of any file changes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "faults/nation_game.h"
#include "support/nation_game.h"

namespace e2e {
namespace {

using testing_support::fileText;

using faults::NationGame;

// How much of an edit a nation file takes.
enum class Takes { All, Nothing, FirstHalf };

struct FaultCase {
  const char* name;
  const char* rules;
  Takes others;                        // what the files not in `files` take of each edit
  std::map<std::string, Takes> files;  // the files that take otherwise
  std::vector<const char*> warnings;   // after each edit, or one for every edit
  bool unreadable;                     // OBPZ gives nothing: no name, every value 0
  std::vector<std::string> logged;     // faults the interposer must have injected
  const char* notice = "";             // row 24 while no warning shows
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.rules;
}

const std::vector<FaultCase>& faultCases() {
  static const std::vector<FaultCase> cases = {
      {"OpenRefused",
       "OBBR:open=EACCES",
       Takes::Nothing,
       {},
       {"Not written: OBBR (Permission denied)"},
       false,
       {"OBBR open EACCES"},
       "Read-only: OBBR (Permission denied): edits cannot be written"},
      {"PrimaryOpenRefused",
       "OBPZ:open=EACCES",
       Takes::Nothing,
       {},
       {"Not written: OBPZ (Permission denied)"},
       true,
       {"OBPZ open EACCES"},
       "OBPZ cannot be read (Permission denied)"},
      // The writer reads the old bytes of every file before it writes any.
      {"ReadsFail",
       "OBPZ:pread=EIO",
       Takes::Nothing,
       {},
       {"Not written: OBPZ (Input/output error)"},
       true,
       {"OBPZ pread EIO"}},
      // OBPZ and OBBR take each edit, then get their old bytes back; OBJA is never written.
      {"DiskFull",
       "OBMA:pwrite=ENOSPC,OBJA:pwrite=EIO",
       Takes::Nothing,
       {},
       {"Not written: OBMA (No space left on device)"},
       false,
       {"OBMA pwrite ENOSPC"}},
      // OBUS keeps the first half of a longer edit, as it takes no byte more; the others are given
      // their old bytes back.
      {"ShortWrite",
       "OBUS:pwrite=short",
       Takes::Nothing,
       {{"OBUS", Takes::FirstHalf}},
       {"Not written: OBUS (No space left on device)",
        "Files disagree, old bytes not put back: OBUS (No space left on device)",
        "Not written: OBUS (No space left on device)",
        "Not written: OBUS (No space left on device)"},
       false,
       {"OBUS pwrite short"}},
      {"PartialWritesAreCarriedOn",
       "*:pwrite=partial",
       Takes::All,
       {},
       {""},
       false,
       {"OBJA pwrite partial"}},
      {"InterruptedCallsAreRetried",
       "*:eintr=3",
       Takes::All,
       {},
       {""},
       false,
       {"OBPZ open EINTR", "OBPZ pread EINTR", "OBMA pwrite EINTR", "OBUS close EINTR"}},
      {"SeveralAtOnce",
       "OBPZ:open=EROFS,OBBR:close=EIO,OBUS:pwrite=short,OBJA:pread=EIO",
       Takes::Nothing,
       {},
       {"Not written: OBPZ (Read-only file system)"},
       true,
       {"OBPZ open EROFS", "OBBR close EIO"},
       "OBPZ cannot be read (Read-only file system)"},
  };
  return cases;
}

// The commands of every case: two edits of weapon 1, then two of weapon 7.
struct Command {
  char key;
  const char* typed;
};
constexpr Command Commands[] = {{'g', "90"}, {'a', "Tiger"}, {'s', "7"}, {'d', "-1"}, {'a', ""}};

// Takes an edit into the model as the case's files take it.
void takeEdit(NationGame& game, const FaultCase& c, int weapon, const Command& edit) {
  const faults::Field& field = *faults::fieldOfKey(edit.key);
  const std::string bytes = faults::editBytes(field, edit.typed);
  for (const char* name : NationFileNames) {
    auto special = c.files.find(name);
    Takes takes = special == c.files.end() ? c.others : special->second;
    std::size_t taken = takes == Takes::All         ? bytes.size()
                        : takes == Takes::FirstHalf ? bytes.size() / 2
                                                    : 0;
    game.take(faults::offsetOf(field, weapon), bytes.substr(0, taken), {name});
  }
}

// The faults of the rules that the log does not show; empty when it shows them all.
std::string faultsNotMet(const std::string& log, const std::vector<std::string>& expected) {
  std::string missing;
  for (const std::string& line : expected) {
    if (log.find(line + "\n") == std::string::npos) missing += line + "; ";
  }
  return missing;
}

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, TheEditorGoesOnAndNamesExactlyTheFilesThatMissedTheEdit) {
  const FaultCase& c = GetParam();
  TempDirectory logDirectory;
  std::filesystem::path log = logDirectory.path() / "faults";
  PtyTerminal terminal(faults::faultOptions(c.rules, log));
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game, c.unreadable, c.notice));
  int weapon = 1;
  std::size_t edits = 0;
  for (const Command& command : Commands) {
    ASSERT_TRUE(faults::answerPrompt(terminal, command.key, command.typed));
    if (command.key == 's') {
      weapon = std::stoi(command.typed);
      // The redraw of a select clears the warning of the edit before.
      ASSERT_TRUE(faults::waitForWeapon(terminal, game.weaponRows(weapon, c.unreadable), c.notice));
      continue;
    }
    takeEdit(game, c, weapon, command);
    const char* warning = c.warnings[std::min(edits++, c.warnings.size() - 1)];
    ASSERT_TRUE(faults::waitForWeapon(terminal, game.weaponRows(weapon, c.unreadable), warning))
        << "after " << command.key << command.typed;
  }
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0)) << terminal.screenDump();
  EXPECT_TRUE(terminalRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
  EXPECT_EQ(faultsNotMet(fileText(log), c.logged), "") << "the faults were not all injected";
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(faultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

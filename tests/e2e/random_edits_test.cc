// Thousands of random edits typed on a terminal, over weapons reached by every way there is: the
// weapon screen after each shows what the model's OBPZ holds, and at the end all five files are,
// byte for byte, what the model says.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "faults/nation_game.h"

namespace e2e {
namespace {

using faults::NationGame;

constexpr int CommandCount = 4000;

class RandomSession {
 public:
  RandomSession(PtyTerminal& terminal, unsigned seed) : terminal_(terminal), random_(seed) {}

  // Runs one command picked at random and waits for the weapon screen it leads to.
  ::testing::AssertionResult runOne() {
    int pick = between(0, 99);
    if (pick < 80) return edit();
    if (pick < 88) return step("n", weapon_ == faults::LastWeapon ? 1 : weapon_ + 1);
    if (pick < 96) return step("l", std::max(weapon_ - 1, 1));
    return select();
  }
  NationGame game;

 private:
  int between(int low, int high) { return low + static_cast<int>(random_() % (high - low + 1)); }

  // A name of 0 to 20 printable characters, or a number the editor takes, leading zeros and the
  // lone minus sign included.
  std::string answerFor(const faults::Field& field) {
    std::string text;
    if (field.isName) {
      for (int length = between(0, 20); length > 0; --length)
        text += static_cast<char>(between(32, 126));
      return text;
    }
    int kind = between(0, 9);
    if (kind == 0) return "-";
    if (kind == 1) return "00" + std::to_string(between(0, 999));
    return std::to_string(between(-32767, 32767) / (kind < 4 ? 1 : 100));
  }

  ::testing::AssertionResult edit() {
    const faults::Field& field = faults::Fields[random_() % faults::Fields.size()];
    std::string answer = answerFor(field);
    if (auto typed = faults::answerPrompt(terminal_, field.key, answer); !typed) return typed;
    game.take(faults::offsetOf(field, weapon_), faults::editBytes(field, answer));
    return faults::waitForWeapon(terminal_, game.weaponRows(weapon_)) << field.key << answer;
  }

  ::testing::AssertionResult step(const char* key, int weapon) {
    weapon_ = weapon;
    if (!terminal_.send(key)) return ::testing::AssertionFailure() << "cannot type " << key;
    return faults::waitForWeapon(terminal_, game.weaponRows(weapon_)) << key;
  }

  ::testing::AssertionResult select() {
    int number = between(-5, 260);
    if (auto typed = faults::answerPrompt(terminal_, 's', std::to_string(number)); !typed) {
      return typed;
    }
    weapon_ = std::clamp(number, 1, faults::LastWeapon);
    return faults::waitForWeapon(terminal_, game.weaponRows(weapon_)) << "s" << number;
  }

  PtyTerminal& terminal_;
  std::mt19937 random_;
  int weapon_ = 1;
};

TEST(RandomEditsTest, TheFilesEndAsTheModelHasThemByteForByte) {
  const unsigned seed = 1977;
  SCOPED_TRACE("seed " + std::to_string(seed));
  PtyTerminal terminal(editorOptions());
  RandomSession session(terminal, seed);
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, session.game));
  for (int command = 0; command < CommandCount; ++command) {
    ASSERT_TRUE(session.runOne()) << "command " << command;
  }
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0));
  EXPECT_TRUE(terminalRestored(terminal));
  EXPECT_EQ(session.game.differences(terminal.gameDirectory()), "");
}

}  // namespace
}  // namespace e2e

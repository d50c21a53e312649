#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace app {
namespace {

using platform::characterKey;
using platform::scanKey;
using testing_support::AnyKey;
using testing_support::runEditorScript;
using testing_support::ScriptedKeyboard;
using testing_support::TemporaryGameDirectory;

const std::vector<std::string> TitleRows = {
    "",
    "",
    "                      KESTRAVOLD WEAPON EDITOR",
    "                              Version 1.0",
    "                            weapon-editor project",
    "                       Help: see the README of weapon-editor",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "                       Make sure CAPS LOCK is off",
    "",
    "",
    "",
    "",
    "                      (press any key to continue)",
};

TEST(TitleScreen, TextsAttributesAndCursor) {
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt);
  EXPECT_EQ(testing_support::screenDifference(console, TitleRows), "");
  for (int row = 0; row < platform::ScreenRows; ++row) {
    for (int column = 0; column < platform::ScreenColumns; ++column) {
      const std::string& line = row < static_cast<int>(TitleRows.size()) ? TitleRows[row] : "";
      std::size_t start = line.find_first_not_of(' ');
      bool text = start != std::string::npos && column >= static_cast<int>(start) &&
                  column < static_cast<int>(line.size());
      EXPECT_EQ(console.cell(row, column).attribute, text ? 0x0B : 0x07) << row << "," << column;
    }
  }
  EXPECT_EQ(console.cursor(), (platform::CursorPosition{21, 0}));
}

TEST(TitleScreen, AnyKeyEndsTheWaitAndIsNotPassedOn) {
  // Alt+F10 reads as q on the weapon screen: at the title it must only end the wait.
  const platform::KeyEvent keys[] = {characterKey('Q'), scanKey(72), scanKey(113), characterKey(27),
                                     characterKey(3)};
  for (platform::KeyEvent key : keys) {
    TemporaryGameDirectory game;
    game.writeNationFiles({});
    platform::TextConsole console;
    ScriptedKeyboard keyboard;
    keyboard.type({key});
    EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt) << int(key.scanCode);
    EXPECT_EQ(testing_support::rowText(console, 0), "Weapon Editor");
  }
}

TEST(TitleScreen, AZeroKeyTextDoesNotEndTheWait) {
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.type({platform::KeyEvent{0, 0}});
  EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt);
  EXPECT_EQ(testing_support::rowText(console, 2), TitleRows[2]);
}

TEST(TitleScreen, AKeyTypedBeforeTheTitleEndsTheWaitAtOnce) {
  TemporaryGameDirectory game;
  game.writeNationFiles({});
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.typeAhead("x");
  keyboard.type("q");
  EXPECT_EQ(runEditorScript(console, keyboard), 0);
}

int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST(Quit, ClearsTheScreenHomesTheCursorAndEndsWithStatusZero) {
  TemporaryGameDirectory game;
  game.writeNationFiles(std::vector<std::uint8_t>(7000, 1));
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.type({AnyKey, characterKey('q')});
  int descriptorsBefore = openDescriptors();
  EXPECT_EQ(runEditorScript(console, keyboard), 0);
  EXPECT_EQ(openDescriptors(), descriptorsBefore) << "a file was left open";
  EXPECT_EQ(console, platform::TextConsole{});
  EXPECT_EQ(game.readFile("OBPZ"), std::vector<std::uint8_t>(7000, 1));
}

}  // namespace
}  // namespace app

// The edit commands on a headless editor: what each key asks, which bytes it writes into which
// files, and the weapon screen that follows.

#include "app/edit_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "support/layout.h"
#include "support/nation_game.h"
#include "support/test_support.h"

namespace app {
namespace {

using platform::characterKey;
using testing_support::AnyKey;
using testing_support::BreakKeyPressed;
using testing_support::rowText;
using testing_support::runEditorScript;
using testing_support::ScriptedKeyboard;
using testing_support::TemporaryGameDirectory;

using testing_support::Bytes;
using testing_support::LayoutField;
using testing_support::NationGameHere;
using testing_support::screenRowOf;
using testing_support::ValueFields;

Bytes textBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Runs the editor past the title through the keys, to where it waits again.
void runKeys(platform::TextConsole& console, const std::string& keys) {
  ScriptedKeyboard keyboard;
  keyboard.type({AnyKey});
  keyboard.type(keys);
  EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt);
}

// A text of nothing but blanks is emptied as well: find_last_not_of then gives npos, and npos + 1
// is 0. Expected rows go through here because rowText gives rows without trailing blanks.
std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Enter ends the number, so further keys can follow directly. A negative number keeps its minus
// sign, which the random session relies on.
std::string select(int weapon) {
  return "s" + std::to_string(weapon) + "\r";
}

// The number ends at the 26th character of the row: "Weapon Number:" has 14 characters, so 10 gets
// 26 - 14 - 2 = 10 blanks before it. Label and number together must not exceed 26, or the unsigned
// subtraction wraps round to a huge count.
std::string valueRow(const char* label, int value) {
  std::string row = label;
  std::string number = std::to_string(value);
  return row + std::string(26 - row.size() - number.size(), ' ') + number;
}

TEST(FieldEdit, EveryKeyWritesItsPromptOnRow22AndAsksOnRow23) {
  // l is absent between k and m because it is the command for the last weapon, not an edit key.
  const std::pair<char, const char*> prompts[] = {
      {'a', "Enter new weapon name"},
      {'b', "Enter new projectile size"},
      {'c', "Enter new Unknown AP Value:"},
      {'d', "Enter new AP Value:"},
      {'e', "Enter new HE Value:"},
      {'f', "Enter new accuracy value:"},
      {'g', "Enter new range:"},
      {'h', "Enter new HVAP value:"},
      {'i', "Enter new HEAT value:"},
      {'j', "Enter new Unknown A value:"},
      {'k', "Enter new Unknown B value:"},
      {'m', "Enter new Unknown C value:"},
  };
  // One game serves all the keys: each run stops at its open prompt, so the files must still be
  // untouched after the loop.
  NationGameHere game;
  for (const auto& [key, prompt] : prompts) {
    platform::TextConsole console;
    runKeys(console, std::string(1, key));
    EXPECT_EQ(rowText(console, 22), prompt) << key;
    EXPECT_EQ(rowText(console, 23), "?") << key;
    EXPECT_EQ(console.cursor(), (platform::CursorPosition{23, 1})) << key;
    EXPECT_EQ(rowText(console, 0), "Weapon Editor") << "the weapon screen stays: " << key;
    EXPECT_EQ(rowText(console, 20), "(q)  Quit") << key;
  }
  EXPECT_EQ(game.differences(), "");
}

TEST(FieldEdit, EveryValueKeyStoresTheByteAtItsOwnOffsetInAllFiveFiles) {
  struct Case {
    const char* typed;
    std::uint8_t byte;
    int weapon;
  };
  // Typed numbers and the byte each must leave: 256 gives 255 rather than its low byte 0, while -1
  // and -256 give their low bytes, 255 and 0. The weapons include both ends of the table, 1 and
  // 245.
  const Case cases[] = {
      {"0", 0, 1}, {"255", 255, 2}, {"256", 255, 123}, {"-1", 255, 244}, {"-256", 0, 245},
  };
  for (const LayoutField& key : ValueFields) {
    for (const Case& c : cases) {
      // A fresh game for each pair of key and number, so that the one expected byte is the whole
      // difference and a stray write to another field or weapon shows up.
      NationGameHere game;
      platform::TextConsole console;
      runKeys(console, select(c.weapon) + key.key + c.typed + "\r");
      game.expect(offsetOf(key, c.weapon), {c.byte});
      EXPECT_EQ(game.differences(), "") << key.key << " " << c.typed;
      EXPECT_EQ(rowText(console, 2), valueRow("Weapon Number:", c.weapon)) << key.key;
      // Layout fields are checked without their labels: the value is what follows the last blank
      // of the row.
      std::string shown = rowText(console, screenRowOf(key));
      EXPECT_EQ(shown.substr(shown.find_last_of(' ') + 1), std::to_string(c.byte)) << key.key;
      EXPECT_EQ(rowText(console, 22), "") << "the redraw removes the prompt";
      EXPECT_EQ(rowText(console, 23), "");
    }
  }
}

TEST(FieldEdit, UnknownApAndApValueShareAnEntryButNeverAByte) {
  NationGameHere game;
  platform::TextConsole console;
  // The second c comes after d on purpose. It replaces the 7 at offset 4770 with 8, and a write
  // wider than one byte would destroy the 9 that d left at 4771.
  runKeys(console, select(10) + "c7\r" + "d9\r" + "c8\r");
  game.expect(4770, {8, 9});
  EXPECT_EQ(game.differences(), "");
  EXPECT_EQ(rowText(console, 5), valueRow("(c)  Unknown AP:", 8));
  EXPECT_EQ(rowText(console, 6), valueRow("(d)  AP Value:", 9));
}

TEST(FieldEdit, NamesAreCutToTheSlotAndEndedOnlyWhenShorter) {
  struct Case {
    const char* what;
    std::string typed;
    Bytes written;  // from the start of the slot; the rest of the slot keeps its bytes
    std::string shown;
  };
  // The slot holds 15 bytes, so a name of 15 or more fills it and gets no closing zero. "Gun 5"
  // takes six bytes with its zero, and the old "6 88mm" stays behind it, unseen because the name
  // ends at the zero. The last blank of " a " is stored, though the row text cannot show it.
  const Case cases[] = {
      {"twenty characters", "ABCDEFGHIJKLMNOPQRST", textBytes("ABCDEFGHIJKLMNO"),
       "ABCDEFGHIJKLMNO"},
      {"exactly fifteen", "Kampfwagenkanon", textBytes("Kampfwagenkanon"), "Kampfwagenkanon"},
      {"five over twelve", "Gun 5", {'G', 'u', 'n', ' ', '5', 0}, "Gun 5"},
      {"empty", "", {0}, ""},
      {"blanks kept", " a ", {' ', 'a', ' ', 0}, " a"},
  };
  for (const Case& c : cases) {
    NationGameHere game;
    // Gives the slot a known old name, so that a short new name leaves a known tail. The zero is
    // appended to a std::string because one written inside a literal would end the text there.
    game.change(7 * 15, textBytes(std::string("Flak 36 88mm") + '\0'));
    platform::TextConsole console;
    runKeys(console, select(7) + "a" + c.typed + "\r");
    game.expect(7 * 15, c.written);
    EXPECT_EQ(game.differences(), "") << c.what;
    EXPECT_EQ(rowText(console, 3), trimmed("(a)  Weapon Name:     " + c.shown)) << c.what;
  }
}

TEST(FieldEdit, ARefusedNumberIsAskedForAgainAndNothingIsWrittenMeanwhile) {
  NationGameHere game;
  platform::TextConsole console;
  ScriptedKeyboard keyboard;
  keyboard.type({AnyKey});
  // Four answers are refused: letters, an empty line, a minus sign apart from its digit, and
  // 32768, one more than 16 bits can hold. The question starts on row 23, so the repeats reach the
  // bottom row and scroll the screen; hence the cursor is expected on row 24.
  keyboard.type("gabc\r\r- 1\r32768\r");
  keyboard.then([&] {
    EXPECT_EQ(game.differences(), "");
    EXPECT_EQ(console.cursor(), (platform::CursorPosition{24, 1}));
    EXPECT_EQ(console.cell(24, 0).glyph, '?');
  });
  keyboard.type("90\r");
  EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt);
  game.expect(6001, {90});
  EXPECT_EQ(game.differences(), "");
  EXPECT_EQ(rowText(console, 9), valueRow("(g)  Range:", 90));
}

TEST(FieldEdit, EscAtThePromptWritesNothingAndRedrawsTheWeaponScreen) {
  NationGameHere game;
  platform::TextConsole before;
  runKeys(before, select(7));
  // Esc is tried at an untouched prompt, after part of an answer, and after refused numbers. The
  // last text has two refusals, which scroll the screen, so comparing whole consoles also shows
  // that the redraw repairs it.
  for (std::string typed : {"", "Tiger", "x\r", "12", "\r\r-"}) {
    for (char key : std::string("abcdefghijkm")) {
      // With key a, the Enter would store the name and Esc would then arrive at the weapon screen,
      // outside any prompt.
      if (key == 'a' && typed.find('\r') != std::string::npos) continue;  // a name takes any line
      platform::TextConsole console;
      runKeys(console, select(7) + key + typed + "\x1b");
      EXPECT_EQ(game.differences(), "") << key << typed;
      EXPECT_EQ(console, before) << key << typed << ": the weapon screen of weapon 7";
    }
  }
}

TEST(FieldEdit, TheSameEditTwiceLeavesTheFilesAsTheFirstDid) {
  for (const char* edit : {"g90\r", "aTiger\r", "a\r", "aKampfwagenkanone 40\r"}) {
    NationGameHere game;
    testing_support::NationGame before = testing_support::NationGame::of("."), afterFirst;
    platform::TextConsole console;
    ScriptedKeyboard keyboard;
    keyboard.type({AnyKey});
    keyboard.type(edit);
    // Takes the files between the two edits, when the editor has used up the keys of the first.
    keyboard.then([&] { afterFirst = testing_support::NationGame::of("."); });
    keyboard.type(edit);
    EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt);
    // Without a change by the first edit, the comparison after the second would prove nothing.
    EXPECT_NE(afterFirst.files(), before.files()) << edit;
    EXPECT_EQ(afterFirst.differences(), "") << edit;
  }
}

TEST(FieldEdit, TheBreakKeyAtAPromptEndsTheRunAndWritesNothing) {
  for (const char* keys : {"c", "c12", "cx\r", "a", "aTiger"}) {
    NationGameHere game;
    platform::TextConsole console;
    ScriptedKeyboard keyboard;
    keyboard.type({AnyKey});
    keyboard.type(keys);
    // Code 3 is Ctrl+C. Unlike Esc, which returns to the weapon screen, it must leave the editor
    // by an exception, even with an answer half typed.
    keyboard.type({characterKey(3)});
    EXPECT_THROW(runEditorScript(console, keyboard), BreakKeyPressed) << keys;
    EXPECT_EQ(game.differences(), "") << keys;
  }
}

TEST(FieldEdit, KeyLEditsNothing) {
  NationGameHere game;
  platform::TextConsole console;
  // After l the editor is back at the weapon screen, where 9, 0 and Enter lie below "a" and run no
  // command. Were l an edit key, they would be stored as its value.
  runKeys(console, select(5) + "l" + "90\r");
  EXPECT_EQ(game.differences(), "");
  EXPECT_EQ(rowText(console, 2), valueRow("Weapon Number:", 4));
}

// The editor as a model: which weapon is shown and what each file holds, by the plainest rules.
struct EditorModel {
  std::map<std::string, Bytes> files;
  int weapon = 1;

  // Covers the files in the map, so a model made after files were removed leaves those out. The
  // bytes must fit behind the offset, as nothing checks the range.
  void write(std::int32_t offset, const Bytes& bytes) {
    for (auto& [name, content] : files) std::copy(bytes.begin(), bytes.end(), &content[offset]);
  }
  void editValue(const LayoutField& key, int number) {
    write(offsetOf(key, weapon), {testing_support::storedNumber(number)});
  }
  void editName(const std::string& typed) {
    write(offsetOf(testing_support::LayoutFields[0], weapon), testing_support::storedName(typed));
  }
  // Numbers outside the table go to its nearer end: -200 selects weapon 1 and 499 selects 245.
  void select(long long number) { weapon = static_cast<int>(std::clamp(number, 1LL, 245LL)); }
};

// Random keys for the editor, and what they should do to the model.
class RandomSession {
 public:
  // Keys are queued here and played later, while the model changes at once. Each method must
  // therefore type and model the same action in the same order, and the two are comparable only
  // once the whole script has run. Model and keyboard must outlive the session.
  RandomSession(EditorModel& model, ScriptedKeyboard& keyboard) : model_(model), keys_(keyboard) {}

  void editValue() {
    const LayoutField& key = ValueFields[pick(ValueFields.size())];
    // One number in three comes from the boundary list, the others evenly from -32767 to 32767.
    // -32768 cannot come up, as it is among the refused answers.
    int number = pick(3) == 0 ? Interesting[pick(std::size(Interesting))]
                              : static_cast<int>(pick(65535)) - 32767;
    std::string typed(1, key.key);
    while (pick(5) == 0) typed += Refused[pick(std::size(Refused))] + "\r";
    keys_.type(typed + std::to_string(number) + "\r");
    model_.editValue(key, number);
  }
  void editName() {
    std::string name;
    // Lengths run from 0 to 25, so many names overflow the 15-byte slot. The characters are 32 to
    // 126 or 128 to 255, which keeps out Enter, Esc and Backspace, keys that would end or alter
    // the line.
    for (std::size_t length = pick(26); name.size() < length;) {
      name.push_back(static_cast<char>(pick(3) == 0 ? 128 + pick(128) : 32 + pick(95)));
    }
    // A character taken back by Backspace is not part of the name.
    std::string typed = pick(8) == 0 ? name + "#\b" : name;
    keys_.type("a" + typed + "\r");
    model_.editName(name);
  }
  void move() {
    std::size_t choice = pick(3);
    if (choice == 0) {
      keys_.type("n");
      // The two directions differ at the ends: n wraps from 245 to 1, whereas l stays at 1.
      model_.weapon = model_.weapon == 245 ? 1 : model_.weapon + 1;
    } else if (choice == 1) {
      keys_.type("l");
      model_.weapon = std::max(model_.weapon - 1, 1);
    } else {
      // From -200 to 499, so that numbers below, inside and above the table all occur.
      long long number = static_cast<long long>(pick(700)) - 200;
      keys_.type(select(static_cast<int>(number)));
      model_.select(number);
    }
  }
  // Gives 0 to count - 1; count must not be 0.
  std::size_t pick(std::size_t count) { return random_() % count; }

 private:
  static constexpr int Interesting[] = {0,  1,    254,  255,  256,  32767,
                                        -1, -100, -255, -256, -257, -32767};
  // Each of these must make the prompt ask again and leave the model alone. -32768 is refused
  // although 16 bits could hold it.
  inline static const std::string Refused[] = {"",      "x",      "+5",     " 5",  "5 ",
                                               "32768", "-32768", "123456", "1-2", "--1"};
  EditorModel& model_;
  ScriptedKeyboard& keys_;
  // The fixed seed makes a failure repeatable and gives every session the same choices, so the
  // runs with and without absent files play the same edits.
  std::mt19937 random_{20240605};
};

// The shown weapon as the model says it should be shown from OBPZ.
void expectShownAsModelled(const platform::TextConsole& console, const EditorModel& model) {
  EXPECT_EQ(rowText(console, 2), valueRow("Weapon Number:", model.weapon));
  const Bytes& primary = model.files.at("OBPZ");
  auto slot = primary.begin() + model.weapon * 15;
  // A full slot has no zero; the search then stops at its 15th byte and the name takes the whole
  // slot.
  std::string name(slot, std::find(slot, slot + 15, 0));
  EXPECT_EQ(rowText(console, 3), trimmed("(a)  Weapon Name:     " + name));
  for (const LayoutField& key : ValueFields) {
    std::string shown = rowText(console, screenRowOf(key));
    int value = primary[offsetOf(key, model.weapon)];
    EXPECT_EQ(shown.substr(shown.find_last_of(' ') + 1), std::to_string(value)) << key.key;
  }
}

TEST(FieldEdit, ThousandsOfRandomEditsLeaveTheFilesAsTheModelSays) {
  for (const std::vector<std::string>& absent : {std::vector<std::string>{}, {"OBBR", "OBJA"}}) {
    NationGameHere game;
    for (const std::string& name : absent) game.remove(name);
    // Copied after the removals, so the model holds just the present files and its writes pass
    // over the absent ones.
    EditorModel model{game.files()};
    platform::TextConsole console;
    ScriptedKeyboard keyboard;
    // With all files present there is no warning, and y reaches the weapon screen, where it has no
    // command and changes nothing.
    keyboard.type({AnyKey, characterKey('y')});  // goes on past the warning of absent files
    RandomSession session(model, keyboard);
    for (int edit = 0; edit < 3000; ++edit) {
      if (session.pick(3) == 0) session.move();
      if (session.pick(4) == 0) {
        session.editName();
      } else {
        session.editValue();
      }
    }
    EXPECT_EQ(runEditorScript(console, keyboard), std::nullopt);
    // Compares the model's files with those in the working directory, after all 3000 edits at
    // once.
    EXPECT_EQ(testing_support::NationGame(model.files).differences(), "");
    expectShownAsModelled(console, model);
    // An edit must pass over an absent file, not create it.
    for (const std::string& name : absent) EXPECT_FALSE(std::filesystem::exists(name));
  }
}

}  // namespace
}  // namespace app

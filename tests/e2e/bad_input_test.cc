// What a terminal may send that is no key a person typed: garbled, cut-off and over-long escape
// sequences, invalid UTF-8, random bytes, a paste of 10,000 characters at a prompt. The editor
// never crashes, runs no command that only a part of a sequence names, and a line holds at most
// 79 characters.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "e2e/editor_session.h"
#include "e2e/pty_terminal.h"
#include "faults/nation_game.h"

namespace e2e {
namespace {

using faults::NationGame;
using namespace std::string_literals;

constexpr std::size_t RandomByteCount = 20000;

// Longer than the decoder ever holds, and so dropped up to its final byte.
const std::string OverlongCsi = "\x1b[" + std::string(100, '1') + "v";
const std::string OverlongParameters = [] {
  std::string sequence = "\x1b[";
  for (int i = 0; i < 40; ++i) sequence += "1;";
  return sequence + "q";
}();

// Each of these holds a command letter, yet none is a key that has a command: unknown finals,
// private and malformed parameters, sequences cut off (ended by the time-out), Alt with letters,
// keypad keys in application mode, bytes that are no UTF-8 or no character of code page 437.
const std::vector<std::string> Garbage = {"\x1b[1;5n",
                                          "\x1b[99q",
                                          "\x1b[?25l",
                                          "\x1b[2;3;4;5s",
                                          "\x1b[1;99A",
                                          "\x1b[200~n\x1b[201~",
                                          "\x1b[<0;10;5M",
                                          "\x1b[0n",
                                          "\x1b[",
                                          "\x1b[1;",
                                          "\x1bO",
                                          "\x1b[M",
                                          "\x1b[Mvsq",
                                          "\x1b",
                                          "\x1b\x1b",
                                          OverlongCsi,
                                          OverlongParameters,
                                          "\x1bn",
                                          "\x1bq",
                                          "\x1bv",
                                          "\x1bOv",
                                          "\x1bOq",
                                          "\xff",
                                          "\xc0\xaf",
                                          "\xe0\x80\xaf",
                                          "\xed\xa0\x80",
                                          "\xf4\x90\x80\x80",
                                          "\xc3",
                                          "\xe2\x82",
                                          "\x80\xbf",
                                          "\xe2\x82\xac",
                                          "\xf0\x9f\x98\x80",
                                          "\x1b\xc3\xa4",
                                          "\x00"s,
                                          "\x1c\x1a\x13\x11"};

std::string printable(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    shown += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : std::string(escaped);
  }
  return shown;
}

// Weapon 2 is shown, so that l and n would both change the screen, as would every other command.
TEST(BadInputTest, GarbledSequencesAndInvalidCharactersRunNoCommand) {
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  // 80 ms is long enough for the decoder to give up a sequence that was cut off.
  ASSERT_TRUE(faults::sendsRunNoCommand(terminal, game, Garbage, Milliseconds(80), printable));
  EXPECT_TRUE(faults::quitRestored(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

// Random bytes but q and Ctrl+C, which would end the run; the command letters among them run
// their commands, whose prompts take more of the bytes.
std::string randomBytes(std::mt19937& random, std::size_t count) {
  std::string bytes;
  while (bytes.size() < count) {
    auto byte = static_cast<char>(random() % 256);
    if (byte != 'q' && byte != '\x03') bytes.push_back(byte);
  }
  return bytes;
}

bool waitsForACommand(const PtyTerminal& terminal) {
  return terminal.rowText(16) == "(n)  Next Weapon" && terminal.rowText(22).empty() &&
         terminal.rowText(23).empty() && terminal.cursor() == WeaponScreenCursor;
}

// Ends whatever the bytes left open (a prompt, the list) with lines of 1 until the weapon screen
// waits for a command. The bytes may end inside a terminal string, which takes every key up to
// its terminator: a BEL ends it first (and is no command itself).
::testing::AssertionResult backToTheWeaponScreen(PtyTerminal& terminal) {
  if (!terminal.send("\x07")) return ::testing::AssertionFailure() << "cannot send BEL";
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (!terminal.waitSettled(Milliseconds(100))) break;
    if (waitsForACommand(terminal)) return ::testing::AssertionSuccess();
    if (!terminal.send("1\r")) break;
  }
  return ::testing::AssertionFailure() << "no weapon screen:\n" << terminal.screenDump();
}

TEST(BadInputTest, RandomBytesLeaveTheEditorRunningAndItsFilesWhole) {
  const unsigned seed = 4242;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  ASSERT_TRUE(terminal.send(randomBytes(random, RandomByteCount)));
  ASSERT_TRUE(stillRunning(terminal));
  ASSERT_TRUE(backToTheWeaponScreen(terminal));
  ASSERT_TRUE(terminal.send("q"));
  EXPECT_EQ(terminal.waitExit(), ExitStatus::exited(0)) << terminal.screenDump();
  EXPECT_TRUE(terminalRestored(terminal));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(terminal.gameDirectory().path())) {
    EXPECT_EQ(entry.file_size(), game.bytes("OBPZ").size()) << entry.path();
    ++files;
  }
  EXPECT_EQ(files, 5u);
}

// A paste at a prompt: what the line shows once the paste is in, and the edit it makes.
struct PasteCase {
  const char* name;
  char key;
  std::string paste;
  std::string shownLine;   // the 79 characters the line holds, in UTF-8
  std::string thenTyped;   // after the Enter that ends the pasted line
  std::string written;     // the bytes of the edit in every file
  std::string shownField;  // row 3 (the name) or 9 (the range) of the weapon screen after it
};

void PrintTo(const PasteCase& c, std::ostream* out) {
  *out << c.name;
}

std::string repeated(const std::string& unit, std::size_t count) {
  std::string text;
  while (text.size() < count) text += unit;
  return text;
}

const std::vector<PasteCase>& pasteCases() {
  const std::string letters = "The quick brown fox jumps over the lazy dog 0123456789 ";
  static const std::vector<PasteCase> cases = {
      {"NameOfLetters", 'a', repeated(letters, 10000), repeated(letters, 79).substr(0, 79), "",
       letters.substr(0, 15), "(a)  Weapon Name:     " + letters.substr(0, 15)},
      // The number is refused as too long; the next line gives the value.
      {"NumberOfDigits", 'g', repeated("1234567890", 10000),
       repeated("1234567890", 79).substr(0, 79), "77\r", "\x4D",
       "(g)  Range:" + std::string(9, ' ') + numberField(77)},
      // Valid, invalid and unknown characters: only those of code page 437 count, as one each.
      {"NameOfMixedCharacters", 'a',
       repeated("\xc3\xa4\xff\xe2\x82\xac"
                "b\xc0\xaf"
                "c",
                10000),
       repeated("\xc3\xa4"
                "bc",
                79 * 4)
           .substr(0, 79 / 3 * 4 + 2),
       "",
       repeated("\x84"
                "bc",
                15)
           .substr(0, 15),
       "(a)  Weapon Name:     " + repeated("\xc3\xa4"
                                           "bc",
                                           20)
                                      .substr(0, 20)},
  };
  return cases;
}

class PasteTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteTest, TheLineHoldsTheFirst79CharactersAndTheRestIsRefused) {
  const PasteCase& c = GetParam();
  PtyTerminal terminal(editorOptions());
  NationGame game;
  ASSERT_TRUE(faults::startOnWeaponScreen(terminal, game));
  ASSERT_TRUE(terminal.send(std::string(1, c.key)));
  ASSERT_TRUE(terminal.waitForRowText(23, "?"));
  std::size_t mark = terminal.output().size();
  ASSERT_TRUE(terminal.send(c.paste));
  ASSERT_TRUE(terminal.waitFor([&] { return terminal.rowText(23) == "?" + c.shownLine; }))
      << terminal.screenDump();
  ASSERT_TRUE(stillRunning(terminal));
  EXPECT_EQ(terminal.rowText(23), "?" + c.shownLine);
  EXPECT_EQ(terminal.rowText(24), "");
  EXPECT_NE(terminal.output().find('\a', mark), std::string::npos) << "no beep";
  ASSERT_TRUE(terminal.send(keys::Enter));
  if (!c.thenTyped.empty()) {
    ASSERT_TRUE(terminal.waitForRowText(24, "?")) << terminal.screenDump();
    ASSERT_TRUE(terminal.send(c.thenTyped));
  }
  game.take(faults::offsetOf(*faults::fieldOfKey(c.key), 1), c.written);
  int row = c.key == 'a' ? 3 : 9;
  ASSERT_TRUE(terminal.waitForRowText(row, c.shownField)) << terminal.screenDump();
  EXPECT_EQ(terminal.rowText(row), c.shownField);
  EXPECT_TRUE(stillRunning(terminal));
  EXPECT_EQ(game.differences(terminal.gameDirectory()), "");
}

INSTANTIATE_TEST_SUITE_P(Pastes, PasteTest, ::testing::ValuesIn(pasteCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e

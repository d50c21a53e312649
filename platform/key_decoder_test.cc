#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder_test_rows.h"

namespace platform {

namespace {

using namespace key_decoder_test;

// The input with each '%' replaced by the modifier parameter m.
std::string withParameter(std::string pattern, int m) {
  for (char& byte : pattern) byte = byte == '%' ? static_cast<char>('0' + m) : byte;
  return pattern;
}

// A key in its plain forms and its xterm form with modifier parameter m, and its PC codes.
struct KeyRow {
  std::vector<std::string> plainForms;
  std::string modifiedForm;
  std::uint8_t plain, shift, ctrl, alt;
};

// Rows checked plain and with m = 2 (Shift), 5 (Ctrl) and 3 (Alt).
std::vector<Case> expandRows(const std::vector<KeyRow>& rows) {
  std::vector<Case> cases;
  for (const KeyRow& row : rows) {
    for (const std::string& form : row.plainForms) cases.push_back({form, {scan(row.plain)}});
    cases.push_back({withParameter(row.modifiedForm, 2), {scan(row.shift)}});
    cases.push_back({withParameter(row.modifiedForm, 5), {scan(row.ctrl)}});
    cases.push_back({withParameter(row.modifiedForm, 3), {scan(row.alt)}});
  }
  return cases;
}

std::vector<Case> functionKeyCases() {
  return expandRows({
      {{"\\EOP", "\\E[11~", "\\E[[A"}, "\\E[1;%P", 59, 84, 94, 104},
      {{"\\EOQ", "\\E[12~", "\\E[[B"}, "\\E[1;%Q", 60, 85, 95, 105},
      {{"\\EOR", "\\E[13~", "\\E[[C"}, "\\E[1;%R", 61, 86, 96, 106},
      {{"\\EOS", "\\E[14~", "\\E[[D"}, "\\E[1;%S", 62, 87, 97, 107},
      {{"\\E[15~", "\\E[[E"}, "\\E[15;%~", 63, 88, 98, 108},
      {{"\\E[17~"}, "\\E[17;%~", 64, 89, 99, 109},
      {{"\\E[18~"}, "\\E[18;%~", 65, 90, 100, 110},
      {{"\\E[19~"}, "\\E[19;%~", 66, 91, 101, 111},
      {{"\\E[20~"}, "\\E[20;%~", 67, 92, 102, 112},
      {{"\\E[21~"}, "\\E[21;%~", 68, 93, 103, 113},
      {{"\\E[23~"}, "\\E[23;%~", 133, 135, 137, 139},
      {{"\\E[24~"}, "\\E[24;%~", 134, 136, 138, 140},
  });
}

std::vector<Case> cursorKeyCases() {
  // Shift gives the plain code: the PC has no Shift code for these keys.
  return expandRows({
      {{"\\E[A", "\\EOA"}, "\\E[1;%A", 72, 72, 141, 152},
      {{"\\E[B", "\\EOB"}, "\\E[1;%B", 80, 80, 145, 160},
      {{"\\E[D", "\\EOD"}, "\\E[1;%D", 75, 75, 115, 155},
      {{"\\E[C", "\\EOC"}, "\\E[1;%C", 77, 77, 116, 157},
      {{"\\E[H", "\\EOH", "\\E[1~", "\\E[7~"}, "\\E[1;%H", 71, 71, 119, 151},
      {{"\\E[F", "\\EOF", "\\E[4~", "\\E[8~"}, "\\E[1;%F", 79, 79, 117, 159},
      {{"\\E[5~"}, "\\E[5;%~", 73, 73, 132, 153},
      {{"\\E[6~"}, "\\E[6;%~", 81, 81, 118, 161},
      {{"\\E[2~"}, "\\E[2;%~", 82, 82, 146, 162},
      {{"\\E[3~"}, "\\E[3;%~", 83, 83, 147, 163},
  });
}

std::vector<Case> characterCases() {
  return {
      {"a", {ch('a')}},
      {"Zz 9~", {ch('Z'), ch('z'), ch(' '), ch('9'), ch('~')}},
      {"\xc3\xa4", {ch(0x84)}},                    // ä
      {"\xc3\xa9\xc3\x91", {ch(0x82), ch(0xA5)}},  // é Ñ
      {"\xc3\xbf", {ch(0x98)}},                    // ÿ
      {"\xc2\xa0", {ch(0xFF)}},                    // no-break space
      {"\xe2\x96\x91", {ch(0xB0)}},                // ░, three bytes
      {"\xe2\x98\xba", {glyph(1)}},                // ☺ is the glyph of byte 1
      {"\xe2\x82\xac", {}},                        // € is not in code page 437
      {"\xf0\x9f\x98\x80x", {ch('x')}},            // nor is an emoji
      {"\xc2\x9b\xc2\x85x", {ch('x')}},            // C1 controls
      {"\x84x", {ch('x')}},                        // a stray continuation byte
      {"\xc3x", {ch('x')}},                        // a character cut short
      {"\xc3\xc3\xa4", {ch(0x84)}},                // cut short by the start of another
      {"\xc0\xaf\xc1\xbfx", {ch('x')}},            // over-long two-byte forms
      {"\xe0\x80\xafx", {ch('x')}},                // an over-long three-byte form
      {"\xed\xa0\x80x", {ch('x')}},                // a surrogate
      {"\xf4\x90\x80\x80x", {ch('x')}},            // above U+10FFFF
      {"\xf8\xfe\xffx", {ch('x')}},                // bytes that begin nothing
      {"\xe2\x96\\E[A", {scan(72)}},               // cut short by a sequence
  };
}

std::vector<Case> controlCases() {
  return {
      {std::string(1, '\0'), {scan(3)}},  // Ctrl+2, Ctrl+Space
      {"\x01\x03\x11\x13\x1a", {ch(1), ch(3), ch(17), ch(19), ch(26)}},
      {"\t\r\n", {ch(9), ch(13), ch(10)}},
      {"\x1c\x1d\x1e\x1f", {ch(28), ch(29), ch(30), ch(31)}},
      {"\x7f", {ch(8)}},  // Backspace sends the tty's erase byte
      {"\b", {ch(127)}},  // and Ctrl+Backspace the other one
  };
}

std::vector<Case> altCases() {
  return {
      {"\\Ea\\EA\\Eq\\EQ\\Ez\\Em", {scan(30), scan(30), scan(16), scan(16), scan(44), scan(50)}},
      {"\\E1\\E9\\E0\\E-\\E=", {scan(120), scan(128), scan(129), scan(130), scan(131)}},
      {"\\E]\\E;\\E'\\E`", {scan(27), scan(39), scan(40), scan(41)}},
      {"\\E\\\\E,\\E.\\E/", {scan(43), scan(51), scan(52), scan(53)}},  // ESC \ is Alt+\ (43)
      {"\\E\x7f", {scan(14)}},                                          // Alt+Backspace
      {"\\E\r", {scan(28)}},                                            // Alt+Enter
      {"\\E\t", {scan(15)}},  // the Linux console's Shift+Tab
      {"\\E[Z", {scan(15)}},  // xterm's Shift+Tab
      {"\\E\\E\\E\\Ex", {scan(1), scan(1), ch('x')}},
      {"\\E\\E[A\\E\\EOP\\E\\E[5~", {scan(152), scan(104), scan(153)}},  // tmux: ESC + key
      {"\\E\\E[1;5A", {scan(152)}},          // the ESC adds Alt, which comes before Ctrl
      {"\\E!\\E \\E\x01\\E\bx", {ch('x')}},  // no Alt code
      {"\\E\xc3\xa1x", {ch('x')}},           // Alt+a as xterm sends it without ESC prefix
      {"\\E\xffx", {ch('x')}},
  };
}

std::vector<Case> keypadCases() {
  return {
      {"\\EOM\\EOj\\EOk\\EOm\\EOo", {ch(13), ch('*'), ch('+'), ch('-'), ch('/')}},
      {"\\EOX\\EOl\\EOn", {ch('='), ch(','), ch('.')}},
      {"\\EOp\\EOq\\EOu\\EOy", {ch('0'), ch('1'), ch('5'), ch('9')}},
      {"\\EO2j\\EO2M", {ch('*'), ch(13)}},
      {"\\EO5j\\EO5k\\EO5m\\EO5o\\EO5M", {scan(150), scan(144), scan(142), scan(149), ch(10)}},
      {"\\EO3j\\EO3k\\EO3m\\EO3o\\EO3M", {scan(55), scan(78), scan(74), scan(164), scan(166)}},
      {"\\E[Ea\\EOEb\\E[Gc", {ch('a'), ch('b'), ch('c')}},  // keypad 5 alone has no code
      {"\\E[1;5E", {scan(143)}},
      {"\\EO5p\\EO3X\\E[1;3E", {}},
  };
}

std::vector<Case> linuxShiftFunctionKeyCases() {
  return {
      {"\\E[25~\\E[26~\\E[28~\\E[29~", {scan(84), scan(85), scan(86), scan(87)}},
      {"\\E[31~\\E[32~\\E[33~\\E[34~", {scan(88), scan(89), scan(90), scan(91)}},
  };
}

// Rows that each end with nothing held, so that any of them may follow any other.
std::vector<Case> completeCases() {
  std::vector<Case> all;
  for (const auto& group : {functionKeyCases(), cursorKeyCases(), characterCases(), controlCases(),
                            keypadCases(), linuxShiftFunctionKeyCases(), altCases()}) {
    all.insert(all.end(), group.begin(), group.end());
  }
  return all;
}

TEST(KeyDecoderTest, CharactersAndUtf8) {
  expectCases(characterCases());
}

TEST(KeyDecoderTest, ControlBytes) {
  expectCases(controlCases());
}

TEST(KeyDecoderTest, FunctionKeys) {
  expectCases(functionKeyCases());
  expectCases(linuxShiftFunctionKeyCases());
}

TEST(KeyDecoderTest, CursorAndEditingKeys) {
  expectCases(cursorKeyCases());
}

TEST(KeyDecoderTest, AltCombinations) {
  expectCases(altCases());
}

TEST(KeyDecoderTest, Keypad) {
  expectCases(keypadCases());
}

TEST(KeyDecoderTest, ModifiersTakeAltThenCtrlThenShift) {
  expectCases({
      {"\\E[1;4P\\E[1;6P\\E[1;7P\\E[1;8P", {scan(104), scan(94), scan(104), scan(104)}},
      {"\\E[24;4~\\E[24;6~\\E[24;7~", {scan(140), scan(138), scan(140)}},
      {"\\E[1;6D\\E[1;7D\\E[1;4D\\E[3;2~", {scan(115), scan(155), scan(155), scan(83)}},
      {"\\E[1;2Z\\E[1;5Z", {scan(15), scan(148)}},
      {"\\EO2P\\EO5A", {scan(84), scan(141)}},  // the modifier alone, as older xterms send it
      {"\\E[25;5~", {scan(94)}},                // Linux Shift+F1 with Ctrl is Ctrl+F1
  });
}

TEST(KeyDecoderTest, EraseByteChoosesWhichByteIsBackspace) {
  DecoderSettings settings{.eraseByte = 8};
  expectCases({{"\b", {ch(8)}}, {"\x7f", {ch(127)}}, {"\\E\b", {scan(14)}}, {"\\E\x7f", {}}},
              settings);
}

TEST(KeyDecoderTest, WithoutUtf8BytesAreLatin1) {
  DecoderSettings settings{.utf8 = false, .upperHalf = latin1UpperHalf()};
  expectCases({{"\xe4\xe9\xa0", {ch(0x84), ch(0x82), ch(0xFF)}},
               {"\xc3\xa4x", {ch('x')}},  // neither Ã nor ¤ is in code page 437
               {"\x9b\x85x", {ch('x')}},  // C1 controls
               {"\\E\xe4x", {ch('x')}}},  // Alt with a letter that has no Alt code
              settings);
}

// Each input leaves something pending; the time-out ends it with these keys.
TEST(KeyDecoderTest, TimeOutEndsWhatIsHeld) {
  const std::vector<Case> cases = {
      {"\\E", {ch(27)}},     {"\\E[", {scan(26)}}, {"\\EO", {scan(24)}},
      {"\\E\\E", {scan(1)}}, {"\\E[1;5", {}},      {"\\E[[", {}},
      {"\\E\\E[", {}},       {"\\E[M!!", {}},      {"\\E[" + std::string(40, '1'), {}},
      {"\xc3", {}},          {"\xf0\x9f\x98", {}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.input);
    KeyDecoder decoder;
    Keys keys;
    for (char byte : bytesOf(row.input)) decoder.feed(static_cast<std::uint8_t>(byte), keys);
    EXPECT_TRUE(keys.empty());
    ASSERT_TRUE(decoder.pending());
    decoder.timeOut(keys);
    EXPECT_EQ(keys, row.keys);
    EXPECT_FALSE(decoder.pending());
    decoder.feed('[', keys);  // after the time-out the next byte starts afresh
    EXPECT_EQ(keys.back(), ch('['));
  }
}

TEST(KeyDecoderTest, UnknownSequencesAreDroppedWhole) {
  const std::vector<std::string> unknown = {
      "\\E[201~",    "\\E[I",       "\\E[O",       "\\E[M !!",   "\\E[M\xe0\xa1\x7f",
      "\\E[<0;1;1M", "\\E[<0;1;1m", "\\E[99;5~",   "\\E[1;5X",   "\\E[1;9A",
      "\\E[1;0A",    "\\E[2;5A",    "\\E[1;2;3A",  "\\E[12;40R", "\\E[?1;2c",
      "\\E[~",       "\\E[;5~",     "\\E[0~",      "\\E[12345~", "\\E[5 ~",
      "\\E[27;5;9~", "\\E[9;5u",    "\\E[[Z",      "\\E[[1",     "\\EOz",
      "\\EO5z",      "\\EO1;2;3P",  "\\E\\E[200~", "\\E\\EOz",
  };
  for (const std::string& sequence : unknown) {
    EXPECT_EQ(decode(sequence + "x"), Keys{ch('x')}) << sequence;
  }
}

TEST(KeyDecoderTest, ByteOutsideTheGrammarBreaksASequence) {
  // The part held is dropped; the byte that broke it is decoded as if nothing came before.
  expectCases({
      {"\\E[1;\rx", {ch(13), ch('x')}},
      {"\\E[1;5\\E[A", {scan(72)}},
      {"\\E[\x7f", {ch(8)}},
      {"\\E[1\xc3\xa4", {ch(0x84)}},
      {"\\EO\x03", {ch(3)}},
      {"\\E[[\r", {ch(13)}},
      {"\\E[M!\r", {ch(13)}},
      {"\\E\\E\r", {scan(1), ch(13)}},
  });
}

TEST(KeyDecoderTest, OverlongSequencesAreDroppedToTheirFinalByte) {
  const std::string parameters(100, '1');
  expectCases({
      {"\\E[" + parameters + "~x", {ch('x')}},
      {"\\E[" + parameters + ";5Ax", {ch('x')}},
      {"\\EO" + parameters + "Px", {ch('x')}},
      {"\\E[" + parameters + "\r", {ch(13)}},
      {"\\E[" + parameters + "\\E[B", {scan(80)}},
  });
}

// Terminals may split a sequence across reads; the key comes with the last byte and not before.
TEST(KeyDecoderTest, KeysArriveWithTheLastByteOfTheirSequence) {
  std::vector<Case> sequences = {
      {"\\E[Z", {scan(15)}}, {"\\E\x7f", {scan(14)}},   {"\\E\\E[1;5A", {scan(152)}},
      {"\\EO5M", {ch(10)}},  {"\\E[1;5E", {scan(143)}}, {"\\E[25~", {scan(84)}},
  };
  for (const auto& group : {functionKeyCases(), cursorKeyCases()}) {
    sequences.insert(sequences.end(), group.begin(), group.end());
  }
  for (const Case& row : sequences) {
    SCOPED_TRACE(row.input);
    std::string bytes = bytesOf(row.input);
    KeyDecoder decoder;
    Keys keys;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
      decoder.feed(static_cast<std::uint8_t>(bytes[i]), keys);
      EXPECT_TRUE(decoder.pending());
    }
    EXPECT_TRUE(keys.empty());
    decoder.feed(static_cast<std::uint8_t>(bytes.back()), keys);
    EXPECT_EQ(keys, row.keys);
    EXPECT_FALSE(decoder.pending());
  }
}

// Nothing is carried from one key to the next: the rows run together give their keys in turn.
TEST(KeyDecoderTest, AllRowsInOneStream) {
  std::string input;
  Keys expected;
  for (const Case& row : completeCases()) {
    input += row.input;
    expected.insert(expected.end(), row.keys.begin(), row.keys.end());
  }
  EXPECT_EQ(decode(input), expected);
}

}  // namespace
}  // namespace platform

// The decoder's time-outs, each a row: pieces of input with the pause before each, on a clock
// that only the row moves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/key_decoder_test_rows.h"

namespace platform {
namespace {

using namespace key_decoder_test;

// A piece of input and the milliseconds of quiet before it.
struct Piece {
  int pauseBefore;
  std::string input;
};

struct TimedCase {
  std::vector<Piece> pieces;
  Keys keys;
};

constexpr KeyEvent pasted(std::uint8_t character) {
  return KeyEvent{character, 0, false, true};
}

// Feeds the pieces as the host does: before each, the decoder is told the time has come; after
// the last, a long quiet ends whatever is still held.
Keys decodeTimed(const TimedCase& row, DecoderSettings settings) {
  KeyDecoder decoder(settings);
  Keys keys;
  DecoderClock::time_point now{};
  for (const Piece& piece : row.pieces) {
    now += std::chrono::milliseconds(piece.pauseBefore);
    decoder.expire(now, keys);
    std::string bytes = bytesOf(piece.input);
    decoder.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), now, keys);
  }
  decoder.expire(now + std::chrono::hours(1), keys);
  return keys;
}

std::string describe(const TimedCase& row) {
  std::string text;
  for (const Piece& piece : row.pieces)
    text += "+" + std::to_string(piece.pauseBefore) + " " + piece.input + " ";
  return text;
}

void expectTimedCases(const std::vector<TimedCase>& rows, DecoderSettings settings = {}) {
  for (const TimedCase& row : rows) {
    EXPECT_EQ(decodeTimed(row, settings), row.keys) << describe(row);
  }
}

// A lone Esc or introducer is its key once the escape wait has passed, and the start of a
// sequence until then; a character split by the wait is dropped.
TEST(KeyDecoderTimingTest, KeysAndLoneIntroducersWithinAndPastTheEscapeWait) {
  expectTimedCases({
      {{{0, "\\E"}, {99, "[A"}}, {scan(72)}},
      {{{0, "\\E"}, {100, "[A"}}, {ch(27), ch('['), ch('A')}},
      {{{0, "\\E["}, {99, "A"}}, {scan(72)}},
      {{{0, "\\E["}, {100, "A"}}, {scan(26), ch('A')}},
      {{{0, "\\E]"}, {99, "0;q\x07x"}}, {ch('x')}},
      {{{0, "\\E]"}, {100, "x"}}, {scan(27), ch('x')}},
      {{{0, "\\EP"}, {100, "x"}}, {scan(25), ch('x')}},
      {{{0, "\\E\\E"}, {100, "x"}}, {scan(1), ch('x')}},
      {{{0, "\xc3"}, {99, "\xbc"}}, {ch(0x81)}},
      {{{0, "\xc3"}, {100, "\xbcx"}}, {ch('x')}},
  });
}

// Once a string has begun, pauses shorter than the quiet do not end it: only its terminator does.
TEST(KeyDecoderTimingTest, AStringSplitByPausesEndsAtItsTerminator) {
  expectTimedCases({
      {{{0, "\\E]0;"}, {300, "quit\x07"}, {0, "x"}}, {ch('x')}},
      {{{0, "\\E]0;"}, {1999, "quit\x07x"}}, {ch('x')}},
      {{{0, "\\E]0;q"}, {1500, "ui"}, {1500, "t\\E"}, {1999, "\\x"}}, {ch('x')}},
      {{{0, "\\EP1$r"}, {1500, "q\\E\\x"}}, {ch('x')}},
      {{{0, "\\E_abc"}, {300, "\\E"}, {300, "\\x"}}, {ch('x')}},
      {{{0, "\\E^a"}, {500, "q\x18x"}}, {ch('x')}},
      {{{0, "\\EXa"}, {500, "q\x1ax"}}, {ch('x')}},
      {{{0,
         "\xc2\x9d"
         "0;"},
        {500, "q\xc2\x9cx"}},
       {ch('x')}},
      {{{0, "\\E[1;"}, {300, "5A"}}, {scan(141)}},
      {{{0, "\\E[1"}, {1999, "2;40Rx"}}, {ch('x')}},
  });
}

// A string or sequence whose end never comes is dropped after the quiet, and keys act again.
TEST(KeyDecoderTimingTest, AnUnterminatedStringIsDroppedAfterTheQuiet) {
  expectTimedCases({
      {{{0, "\\E]0;quit"}, {2000, "x"}}, {ch('x')}},
      {{{0, "\\E]0;quit\\E"}, {2000, "x"}}, {ch('x')}},
      {{{0, "\\EPq"}, {1999, "q"}, {1999, "q"}, {2000, "x"}}, {ch('x')}},
      {{{0, "\\E[1;"}, {2000, "5A"}}, {ch('5'), ch('A')}},
  });
}

// ESCDELAY longer than the quiet: both waits are at least the escape wait.
TEST(KeyDecoderTimingTest, ALongEscapeWaitHoldsFor) {
  DecoderSettings settings;
  settings.escapeWaitMilliseconds = 3000;
  expectTimedCases({{{{0, "\\E["}, {2999, "A"}}, {scan(72)}},
                    {{{0, "\\E["}, {3000, "A"}}, {scan(26), ch('A')}},
                    {{{0, "\\E]0;"}, {2999, "q\x07x"}}, {ch('x')}},
                    {{{0, "\\E]0;"}, {3000, "x"}}, {ch('x')}}},
                   settings);
}

// Between CSI 200~ and CSI 201~ characters are marked as pasted and everything else is dropped,
// line ends and Esc included; a paste whose end never comes ends after the quiet.
TEST(KeyDecoderTimingTest, BracketedPasteMarksItsCharacters) {
  expectTimedCases({
      {{{0, "\\E[200~ab\rc\t\\E[A\x03\\E[201~q"}},
       {pasted('a'), pasted('b'), pasted('c'), ch('q')}},
      {{{0, "\\E[200~a"}, {300, "b"}, {300, "\\E[201~q"}}, {pasted('a'), pasted('b'), ch('q')}},
      {{{0, "\\E[200~\xe2\x99\xa5\\E[201~"}}, {KeyEvent{3, 0, true, true}}},
      {{{0, "\\E[200~\\E"}, {100, "\\E[201~x"}}, {ch('x')}},
      {{{0, "\\E[200~a"}, {1999, "q"}}, {pasted('a'), pasted('q')}},
      {{{0, "\\E[200~a"}, {2000, "q"}}, {pasted('a'), ch('q')}},
      {{{0, "\\E[201~q"}}, {ch('q')}},
      {{{0, "\\E[200~a\\E\\E[201~q"}}, {pasted('a'), ch('q')}},
  });
}

TEST(KeyDecoderTimingTest, TheDeadlineIsCountedFromTheLastByte) {
  KeyDecoder decoder;
  Keys keys;
  DecoderClock::time_point start{};
  EXPECT_EQ(decoder.deadline(), std::nullopt);
  const std::uint8_t lone[] = {0x1b};
  decoder.feed(lone, 1, start, keys);
  EXPECT_EQ(decoder.deadline(), start + std::chrono::milliseconds(EscapeTimeoutMilliseconds));
  const std::uint8_t body[] = {']', '0'};
  decoder.feed(body, 2, start + std::chrono::milliseconds(50), keys);
  EXPECT_EQ(decoder.deadline(), start + std::chrono::milliseconds(50 + StringQuietMilliseconds));
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace platform

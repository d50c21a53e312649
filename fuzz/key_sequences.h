#pragma once

#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"

// Terminal input built from the grammar of escape sequences for the key decoder's fuzz target,
// with a judgement, made without the decoder's tables, of whether a sequence can name a key.
namespace fuzz {

// A whole sequence, and whether it may name a key. One that may not (a final byte no key uses,
// a number no key sends, a modifier outside 1 to 8, more than two numbers, a byte other than
// digits and ';' among the parameters, a mouse report) must give no key at all.
struct CompleteSequence {
  std::string bytes;
  bool mayBeKey = false;
};

// The held start of a sequence or of a UTF-8 character, and the byte that breaks it off.
struct BrokenSequence {
  std::string held;
  std::uint8_t breaker = 0;
};

// Builds a complete sequence from the input: CSI or SS3 with any parameters, a number key
// (ESC [ n ; m ~), a letter key with a modifier (ESC [ 1 ; m A, ESC O m j), a Linux function
// key or a mouse report, sometimes after an extra ESC (Alt, as tmux sends it).
CompleteSequence completeSequence(ByteReader& input);

// Builds a terminal string: OSC, DCS, APC, PM or SOS, introduced by ESC and its letter (after an
// extra ESC too) or by the C1 control, raw or in UTF-8, then content that holds none of the
// string's terminators (letters, digits, UTF-8 text, controls), then ST (ESC \, or the C1 ST) or
// BEL. `utf8Structure` says whether the C1 controls come as UTF-8 (C2 9D) as well as raw, and
// whether a raw 0x9C may stand in the content (as part of a UTF-8 character).
std::string terminalString(ByteReader& input, bool utf8Structure);

// Builds a CSI or SS3 sequence before a byte outside its grammar, a Linux function key or a
// mouse report before a control byte, or (with utf8) a UTF-8 character before a byte that
// cannot continue it.
BrokenSequence brokenSequence(ByteReader& input, bool utf8);

}  // namespace fuzz

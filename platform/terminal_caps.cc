/*
 * Evaluates terminfo-style parameter strings on a small stack machine and turns a terminal's
 * capabilities into ready-made text, so that a caller can build cursor moves and colours without
 * running that machine again. prepareCaps expands each address or move string once with two probe
 * numbers, cuts the result around them, and keeps the pieces only if they reproduce the expander's
 * output for several sample pairs. A string that fails this stays unusable in prepared form and
 * must go through caps.expand. The built-in profile and the line drawing map supply TerminalCaps
 * values, which have to be complete before prepareCaps copies them.
 */
#include "platform/terminal_caps.h"

#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/pc_colours.h"
#include "platform/text_console.h"

namespace platform {

namespace {

// The widest %Nd field taken; a wider one is a broken part and left out.
constexpr std::size_t MaxFieldWidth = 32;

// Arithmetic that wraps as the terminal's own 32-bit integers would, never overflowing.
int wrapped(long long value) {
  // Going through unsigned types keeps the low 32 bits: 2147483648 becomes -2147483648.
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Runs a terminfo parameter string: text is copied, % operations work on a small stack. Total:
// any string and numbers give some text, with no overflow, no division trap and bounded output.
class Expander {
 public:
  // Only the first two of the nine parameters are set; %p3 to %p9 read as 0. The text is held by
  // reference, so it must outlive the expander.
  Expander(const std::string& text, int first, int second) : text_(text) {
    params_[0] = first;
    params_[1] = second;
  }

  std::string run() {
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c != '%') {
        out_ += c;
      } else if (at_ < text_.size()) {
        operation(text_[at_++]);
      }
    }
    return out_;
  }

 private:
  // A push onto a full stack is dropped and a pop from an empty one gives 0, so unbalanced strings
  // cannot index outside the sixteen slots.
  void push(int value) {
    if (depth_ < stack_.size()) stack_[depth_++] = value;
  }
  int pop() { return depth_ > 0 ? stack_[--depth_] : 0; }

  void operation(char op) {
    if (binary(op)) return;
    switch (op) {
      case '%':
        out_ += '%';
        break;
      case 'c':
        out_ += static_cast<char>(pop());
        break;
      case 'd':
        out_ += std::to_string(pop());
        break;
      case 'p':
        parameter();
        break;
      case '{':
        constant();
        break;
      case '\'':
        character();
        break;
      case 'i':
        // Changes the parameters themselves, so only a %p that comes after %i sees the added 1:
        // row 24 is then written as 25.
        params_[0] = wrapped(params_[0] + 1LL);
        params_[1] = wrapped(params_[1] + 1LL);
        break;
      case '!':
        push(!pop());
        break;
      case '~':
        push(~pop());  // never overflows
        break;
      case 't':
        // A true condition just runs on into the branch; a false one jumps past the matching %e,
        // where either the else text or the next condition of an else-if chain starts.
        if (pop() == 0) skip(true);
        break;
      case 'e':
        // Running into %e means that the branch before it was taken, so everything up to the
        // closing %; is passed over.
        skip(false);
        break;
      default:
        if (op >= '0' && op <= '9') padded(op);
        break;  // %? and %; need nothing
    }
  }

  bool binary(char op) {
    static constexpr std::string_view Operators = "+-*/m&|^=><AO";
    if (Operators.find(op) == std::string_view::npos) return false;
    // The right operand was pushed last and comes off first: %p1%{8}%- with 13 gives 13 - 8 = 5,
    // not -5.
    int b = pop();
    int a = pop();
    push(apply(op, a, b));
    return true;
  }

  static int apply(char op, int a, int b) {
    switch (op) {
      case '+':
        return wrapped(static_cast<long long>(a) + b);
      case '-':
        return wrapped(static_cast<long long>(a) - b);
      case '*':
        return wrapped(static_cast<long long>(a) * b);
      case '/':
        // Dividing as long long matters for INT_MIN / -1, which would overflow an int; here it
        // gives 2147483648, which wraps back to INT_MIN.
        return b != 0 ? wrapped(static_cast<long long>(a) / b) : 0;
      case 'm':
        return b != 0 ? wrapped(static_cast<long long>(a) % b) : 0;
      case '&':
        return a & b;
      case '|':
        return a | b;
      case '^':
        return a ^ b;
      case '=':
        return a == b;
      case '>':
        return a > b;
      case '<':
        return a < b;
      case 'A':
        return a && b;
      default:
        return a || b;
    }
  }

  void parameter() {
    if (at_ >= text_.size()) return;
    // The character after %p is consumed even when it is no digit from 1 to 9; 0 is then pushed,
    // so that later operations still find an operand.
    int index = text_[at_++] - '1';
    push(index >= 0 && index < 9 ? params_[index] : 0);
  }

  // %{number}: digits beyond what an int holds wrap; anything else in it counts as 0.
  void constant() {
    // Without a closing brace the rest of the text is taken as the number, and at_ ends one past
    // the size. Every read therefore tests at_ < text_.size() rather than comparing for equality.
    std::size_t end = text_.find('}', at_);
    if (end == std::string::npos) end = text_.size();
    std::string_view digits = std::string_view(text_).substr(at_, end - at_);
    bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    long long value = 0;
    for (char digit : digits) {
      if (digit < '0' || digit > '9') {
        value = 0;
        break;
      }
      // Wrapping after each digit keeps value within 32 bits, so the next multiplication by 10
      // cannot overflow the long long however many digits follow.
      value = wrapped(value * 10 + (digit - '0'));
    }
    push(wrapped(negative ? -value : value));
    at_ = end + 1;
  }

  void character() {
    // The cast makes bytes above 127 push as positive numbers. The closing quote is skipped if
    // present but not required.
    if (at_ < text_.size()) push(static_cast<unsigned char>(text_[at_++]));
    if (at_ < text_.size() && text_[at_] == '\'') ++at_;
  }

  // %2d, %03d: a number in a field of that width, padded with spaces or zeros; a field wider
  // than MaxFieldWidth is left out.
  void padded(char first) {
    std::size_t width = static_cast<std::size_t>(first - '0');
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      // Holding the width at MaxFieldWidth + 1 marks it as too wide while keeping the
      // multiplication small, whatever the number of digits.
      width =
          std::min(width * 10 + static_cast<std::size_t>(text_[at_++] - '0'), MaxFieldWidth + 1);
    }
    if (at_ >= text_.size() || text_[at_++] != 'd') return;
    if (width > MaxFieldWidth) {
      // The number is still taken off the stack, so the operations that follow see the same
      // operands as if it had been written.
      pop();
      return;
    }
    std::string number = std::to_string(pop());
    if (number.size() < width) number.insert(0, width - number.size(), first == '0' ? '0' : ' ');
    out_ += number;
  }

  // Skips a branch not taken: to its %e (when `toElse`) or to the %; that ends it.
  void skip(bool toElse) {
    // Counts the conditionals opened inside the skipped text, so that their %e and %; do not end
    // the skip. In %?%p1%t%?%p2%tboth%eone%;%enone%; with p1 = 0, the inner %? raises the level to
    // 1, the inner %; lowers it to 0, and the second %e ends the skip before "none".
    int level = 0;
    while (at_ < text_.size()) {
      if (text_[at_++] != '%' || at_ >= text_.size()) continue;
      char op = text_[at_++];
      if (op == '?') ++level;
      if (op == ';' && level-- == 0) return;
      if (op == 'e' && toElse && level == 0) return;
    }
  }

  const std::string& text_;
  std::size_t at_ = 0;
  std::array<int, 9> params_{};
  std::array<int, 16> stack_{};
  std::size_t depth_ = 0;
  std::string out_;
};

void appendDecimal(int value, std::string& out) {
  // The longest value, -2147483648, takes 11 characters. Digits are filled in from the end
  // backwards, and the do loop makes 0 give one digit.
  char digits[12];
  char* start = digits + sizeof digits;
  // Negating as unsigned is defined for INT_MIN too, whose magnitude does not fit an int.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    *--start = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (value < 0) *--start = '-';
  out.append(start, digits + sizeof digits);
}

// Must agree with appendDecimal for every int, since numberedLength relies on it. The count for a
// negative number starts at 2, for the sign and the first digit: -10 gives 3.
std::size_t decimalLength(int value) {
  if (value >= 0 && value < 10) return 1;
  if (value >= 10 && value < 100) return 2;
  std::size_t count = value < 0 ? 2 : 1;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  for (; magnitude >= 10; magnitude /= 10) ++count;
  return count;
}

// The samples a prepared string must give exactly what the expander gives for.
constexpr int Samples[][2] = {{0, 0}, {24, 79}, {9, 10}, {10, 9}, {99, 100}, {1, 70}, {79, 24}};
// The two numbers lie far enough apart that a value within 2 of one cannot be mistaken for the
// other.
constexpr int Probe[2] = {301, 602};

// Cuts an expansion of the probe numbers into pieces around them.
NumberedString cutAtProbes(const std::string& sample, int count) {
  NumberedString numbered;
  std::size_t pieceStart = 0;
  for (std::size_t at = 0; at < sample.size() && numbered.count < count;) {
    if (sample[at] < '0' || sample[at] > '9') {
      ++at;
      continue;
    }
    std::size_t end = sample.find_first_not_of("0123456789", at);
    if (end == std::string::npos) end = sample.size();
    // A run of digits too long to be a probe is text.
    int value = end - at > 6 ? -1 : std::atoi(sample.substr(at, end - at).c_str());
    for (int which = 0; which < count; ++which) {
      // Tolerates a small constant added to or taken from the parameter; the difference is kept as
      // the offset.
      if (std::abs(value - Probe[which]) > 2) continue;
      numbered.pieces[numbered.count] = sample.substr(pieceStart, at - pieceStart);
      numbered.offsets[numbered.count] = value - Probe[which];
      if (numbered.count == 0) numbered.swapped = which == 1;
      ++numbered.count;
      pieceStart = end;
    }
    at = end;
  }
  numbered.pieces[numbered.count] = sample.substr(pieceStart);
  return numbered;
}

// A default NumberedString, with usable false, is the answer whenever the string is empty, cannot
// be expanded or does not come apart as expected.
NumberedString prepareNumbered(const TerminalCaps& caps, const std::string& text, int count) {
  if (text.empty() || caps.expand == nullptr) return {};
  NumberedString numbered = cutAtProbes(caps.expand(text, Probe[0], Probe[1]), count);
  if (numbered.count != count) return {};
  numbered.usable = true;
  for (const std::string& piece : numbered.pieces) numbered.textLength += piece.size();
  for (const auto& sample : Samples) {
    std::string built;
    appendNumbered(numbered, sample[0], sample[1], built);
    // Catches what the probes cannot show. A %03d field prints 301 like a plain %d, but gives
    // "000" for 0; a first parameter used twice looks like two numbers until the samples differ.
    if (built != caps.expand(text, sample[0], sample[1])) return {};
  }
  return numbered;
}

void prepareColours(const TerminalCaps& caps, PreparedStrings& prepared) {
  if (caps.depth == ColourDepth::Monochrome || caps.expand == nullptr) return;
  for (int pc = 0; pc < 16; ++pc) {
    // Puts the same colour in both halves of the attribute, so one style lookup serves the
    // foreground and the background entry.
    auto attribute = static_cast<std::uint8_t>(pc << 4 | pc);
    TerminalStyle style = terminalStyle(attribute, caps.depth);
    if (!caps.setForeground.empty()) {
      prepared.foreground[pc] = caps.expand(caps.setForeground, style.foreground, 0);
    }
    if (!caps.setBackground.empty()) {
      prepared.background[pc] = caps.expand(caps.setBackground, style.background, 0);
    }
  }
}

}  // namespace

void appendNumbered(const NumberedString& numbered, int first, int second, std::string& out) {
  out += numbered.pieces[0];
  if (numbered.count == 0) return;
  // Offsets follow the order of writing, not of the parameters, so the swap chooses the parameter
  // before its offset is added.
  bool swap = numbered.swapped && numbered.count == 2;
  appendDecimal((swap ? second : first) + numbered.offsets[0], out);
  out += numbered.pieces[1];
  if (numbered.count == 1) return;
  appendDecimal((swap ? first : second) + numbered.offsets[1], out);
  out += numbered.pieces[2];
}

// Has to follow the same cases as appendNumbered, or the length would no longer match the bytes
// appended.
std::size_t numberedLength(const NumberedString& numbered, int first, int second) {
  if (numbered.count == 0) return numbered.textLength;
  bool swap = numbered.swapped && numbered.count == 2;
  std::size_t length =
      numbered.textLength + decimalLength((swap ? second : first) + numbered.offsets[0]);
  if (numbered.count == 2) length += decimalLength((swap ? first : second) + numbered.offsets[1]);
  return length;
}

PreparedCaps prepareCaps(const TerminalCaps& caps) {
  PreparedCaps made;
  made.caps_ = caps;
  PreparedStrings& prepared = made.prepared_;
  prepared.cursorAddress = prepareNumbered(caps, caps.cursorAddress, 2);
  prepared.columnAddress = prepareNumbered(caps, caps.columnAddress, 1);
  prepared.rowAddress = prepareNumbered(caps, caps.rowAddress, 1);
  prepared.parmRight = prepareNumbered(caps, caps.parmRight, 1);
  prepared.parmLeft = prepareNumbered(caps, caps.parmLeft, 1);
  prepareColours(caps, prepared);
  prepared.insertOne = caps.insertCharacter;
  if (prepared.insertOne.empty() && !caps.parmInsert.empty() && caps.expand != nullptr) {
    // The count is fixed at 1 here, so the profile's parmInsert becomes "[1@" after the escape
    // character.
    prepared.insertOne = caps.expand(caps.parmInsert, 1, 0);
  }
  prepared.attributesOffExitsCharset =
      !caps.exitCharset.empty() && caps.attributesOff.find(caps.exitCharset) != std::string::npos;
  prepared.attributesOff = caps.attributesOff;
  if (!caps.attributesOff.empty()) {
    // Needs prepareColours to have run already. On a monochrome terminal both colour strings are
    // empty and attributesOff stays as it was.
    prepared.attributesOff += prepared.foreground[BlankAttribute & 15];
    prepared.attributesOff += prepared.background[BlankAttribute >> 4];
  }
  return made;
}

std::string expandCapability(const std::string& capability, int first, int second) {
  return Expander(capability, first, second).run();
}

char lineDrawingOf(std::uint8_t byte) {
  // From 0xB3 to 0xDA: the single, double and mixed lines, by the shape they draw.
  static constexpr std::string_view Lines = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
  // Lines holds one character for each of the 40 bytes in this range, so 0xC4 is index 17, a 'q'.
  // Adding or removing a character would shift all those after it.
  if (byte >= 0xB3 && byte <= 0xDA) return Lines[byte - 0xB3];
  switch (byte) {
    case 0xB1:
      return 'a';
    case 0xF8:
      return 'f';
    case 0xF1:
      return 'g';
    case 0xF3:
      return 'y';
    case 0xF2:
      return 'z';
    case 0xE3:
      return '{';
    case 0x9C:
      return '}';
    case 0xFA:
      return '~';
    default:
      return 0;
  }
}

void mapAlternateGlyphs(TerminalCaps& caps, const std::string& acsc) {
  // Indexed by line drawing character; when acsc names one twice, the later pair wins. Characters
  // not offered stay 0, which becomes the "none" entry in alternateGlyph.
  std::array<char, 128> offered{};
  for (std::size_t at = 0; at + 1 < acsc.size(); at += 2) {
    auto name = static_cast<unsigned char>(acsc[at]);
    if (name < offered.size()) offered[name] = acsc[at + 1];
  }
  caps.alternateGlyph = {};
  for (int byte = 0; byte < 256; ++byte) {
    char name = lineDrawingOf(static_cast<std::uint8_t>(byte));
    if (name != 0) caps.alternateGlyph[byte] = offered[static_cast<unsigned char>(name)];
  }
}

TerminalCaps xtermProfile(bool utf8) {
  TerminalCaps caps;
  caps.clearScreen = "\x1b[H\x1b[2J";
  caps.carriageReturn = "\r";
  caps.cursorRight = "\x1b[C";
  caps.cursorLeft = "\b";
  // lineFeedMovesDown keeps its default of false in this profile, so the host must set it before
  // preparing if this string is to be used.
  caps.cursorDown = "\n";
  caps.cursorUp = "\x1b[A";
  caps.clearToLineEnd = "\x1b[K";
  // Contains exitCharset as well, which is what makes prepareCaps set attributesOffExitsCharset.
  caps.attributesOff = "\x1b(B\x1b[m";
  caps.bold = "\x1b[1m";
  caps.blink = "\x1b[5m";
  caps.reverse = "\x1b[7m";
  caps.enterCharset = "\x1b(0";
  caps.exitCharset = "\x1b(B";
  caps.enterInsert = "\x1b[4h";
  caps.exitInsert = "\x1b[4l";
  caps.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  caps.columnAddress = "\x1b[%i%p1%dG";
  caps.rowAddress = "\x1b[%i%p1%dd";
  caps.parmRight = "\x1b[%p1%dC";
  caps.parmLeft = "\x1b[%p1%dD";
  caps.parmInsert = "\x1b[%p1%d@";
  // An else-if chain over the colour number: 5 gives 35, 13 gives 95 (9 followed by 13 - 8), and
  // 200 gives 38;5;200.
  caps.setForeground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  caps.setBackground = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  caps.expand = expandCapability;
  caps.backColourErase = true;
  caps.eatNewlineGlitch = true;
  caps.autoMargins = true;
  caps.depth = ColourDepth::Sixteen;
  caps.utf8 = utf8;
  // Each character is paired with itself.
  mapAlternateGlyphs(caps, "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
  return caps;
}

}  // namespace platform

#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/plain_text.h"
#include "platform/cp437.h"
#include "platform/terminal_guard.h"

namespace platform {

namespace {

// xterm sends Alt+letter as the letter with its top bit set unless told to send Esc first;
// these save, set and restore that setting.
constexpr const char* SaveAndSetAltSendsEscape = "\x1b[?1036s\x1b[?1036h";
constexpr const char* RestoreAltSendsEscape = "\x1b[?1036r";

std::string capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

bool isXterm() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strncmp(term, "xterm", 5) == 0;
}

void writeToTerminal(const std::string& bytes) {
  terminal_guard::writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

ColourDepth colourDepthOfTerminal() {
  if (!has_colors() || start_color() == ERR) return ColourDepth::Monochrome;
  if (COLORS >= 16 && COLOR_PAIRS > colourPairCount(ColourDepth::Sixteen)) {
    return ColourDepth::Sixteen;
  }
  if (COLORS >= 8 && COLOR_PAIRS >= colourPairCount(ColourDepth::Eight)) {
    return ColourDepth::Eight;
  }
  return ColourDepth::Monochrome;
}

void defineColourPairs(ColourDepth depth) {
  if (depth == ColourDepth::Monochrome) return;
  for (int attribute = 0; attribute < 256; ++attribute) {
    auto byte = static_cast<std::uint8_t>(attribute);
    short pair = colourPair(byte, depth);
    if (pair == 0) continue;
    TerminalStyle style = terminalStyle(byte, depth);
    init_pair(pair, style.foreground, style.background);
  }
}

std::uint8_t eraseByteOf(const termios& modes) {
  cc_t erase = modes.c_cc[VERASE];
  return erase == 8 ? 8 : 127;
}

}  // namespace

Terminal::Terminal(TextConsole& console) : console_(console) {}

std::unique_ptr<Terminal> Terminal::open(TextConsole& console, std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "weapon-editor: standard input and output must be a terminal";
    return nullptr;
  }
  std::unique_ptr<Terminal> terminal(new Terminal(console));
  if (!terminal->start(error)) return nullptr;
  return terminal;
}

bool Terminal::start(std::string& error) {
  tcgetattr(STDIN_FILENO, &userModes_);
  terminal_guard::installSignalHandlers();
  // Only the character set is taken from the user's locale; messages stay as they are.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const char* term = std::getenv("TERM");
  std::string termShown = printableText(term != nullptr ? term : "");
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    error = "weapon-editor: cannot use the terminal type \"" + termShown +
            "\"; set TERM to the type of this terminal";
    return false;
  }
  // Without cursor addressing (TERM=dumb and the like) no screen can be drawn.
  if (capability("cup").empty()) {
    endwin();
    tcsetattr(STDIN_FILENO, TCSADRAIN, &userModes_);
    error = "weapon-editor: the terminal type \"" + termShown +
            "\" cannot place the cursor; set TERM to the type of this terminal";
    return false;
  }
  started_ = true;
  sendFramesInOneWrite();
  raw();                 // Ctrl+C, Ctrl+Z, Ctrl+S, Ctrl+Q and Ctrl+\ arrive as characters
  noecho();              // the console echoes what it wants itself
  nonl();                // Enter arrives as CR, as on the PC
  keypad(stdscr, TRUE);  // application keypad: keypad Enter as a sequence, not a line feed
  typeahead(-1);         // never cut a screen update short for waiting input
  idlok(stdscr, TRUE);   // let scrolling text go out as a scroll, not a redraw
  curs_set(1);
  depth_ = colourDepthOfTerminal();
  defineColourPairs(depth_);
  decoder_ = KeyDecoder(DecoderSettings{utf8_, eraseByteOf(userModes_)});
  armGuard();
  followSize();
  return true;
}

// Until a screen has once been through endwin, ncurses flushes its output after every cursor
// move, so that one frame goes out in many writes; one round trip through endwin before anything
// is drawn makes each frame a single write. Coming back would also reset the terminal's colour
// palette, which the user may have set up, so that string is held back meanwhile.
void Terminal::sendFramesInOneWrite() {
  char* resetPalette = tigetstr(const_cast<char*>("oc"));
  bool held = resetPalette != nullptr && resetPalette != reinterpret_cast<char*>(-1) &&
              resetPalette[0] != '\0';
  char first = held ? resetPalette[0] : '\0';
  if (held) resetPalette[0] = '\0';
  endwin();
  doupdate();
  if (held) resetPalette[0] = first;
}

void Terminal::armGuard() {
  std::string altSendsEscape = isXterm() ? SaveAndSetAltSendsEscape : "";
  writeToTerminal(altSendsEscape);
  terminal_guard::Modes modes;
  modes.fd = STDOUT_FILENO;
  modes.userModes = userModes_;
  tcgetattr(STDIN_FILENO, &modes.programModes);
  leaveSequence_ = capability("rmkx") + capability("sgr0") + capability("cnorm") +
                   capability("rmcup") + (isXterm() ? RestoreAltSendsEscape : "");
  modes.leaveSequence = leaveSequence_;
  modes.enterSequence =
      capability("smcup") + capability("smkx") + capability("cnorm") + altSendsEscape;
  terminal_guard::arm(modes);
}

Terminal::~Terminal() {
  restore();
}

void Terminal::restore() {
  if (!started_) return;
  started_ = false;
  terminal_guard::disarm();
  endwin();
  writeToTerminal(capability("rmkx") + (isXterm() ? RestoreAltSendsEscape : ""));
  tcsetattr(STDIN_FILENO, TCSADRAIN, &userModes_);
}

bool Terminal::keyWaiting() {
  readInput(0);
  return !tooSmall_ && !keys_.empty();
}

KeyEvent Terminal::takeKey() {
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void Terminal::waitForKey() {
  while (tooSmall_ || keys_.empty()) {
    present();
    readInput(escapeWaitMilliseconds());
  }
}

void Terminal::discardWaitingKeys() {
  readInput(0);
  keys_.clear();
}

void Terminal::beep() {
  ::beep();
}

void Terminal::breakProgram() {
  restore();
  terminal_guard::endByBreak();
}

int Terminal::escapeWaitMilliseconds() const {
  if (!decoder_.pending()) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(escapeDeadline_ -
                                                           std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void Terminal::readInput(int timeoutMilliseconds) {
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_guard::wakeDescriptor(), POLLIN, 0}};
  int ready = poll(watched, 2, timeoutMilliseconds);
  if (ready < 0 || (watched[1].revents & POLLIN)) followSignals();
  if (ready > 0 && (watched[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    unsigned char bytes[512];
    ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) {
      decode(bytes, static_cast<std::size_t>(count));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal is gone: end as a hang-up does.
      raise(SIGHUP);
    }
  }
  if (decoder_.pending() && std::chrono::steady_clock::now() >= escapeDeadline_) {
    decoder_.timeOut(decoded_);
    decode(nullptr, 0);
  }
}

void Terminal::decode(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) decoder_.feed(bytes[i], decoded_);
  if (count > 0 && decoder_.pending()) {
    escapeDeadline_ =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(EscapeTimeoutMilliseconds);
  }
  // Keys typed while the notice of a small terminal shows are not acted on.
  if (!tooSmall_) keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
  decoded_.clear();
}

void Terminal::followSignals() {
  terminal_guard::WakeReasons reasons = terminal_guard::takeWakeReasons();
  if (reasons.resized) followSize();
  if (reasons.repaint) {
    clearok(curscr, TRUE);
    shownValid_ = false;
  }
}

void Terminal::followSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  tooSmall_ = LINES < ScreenRows || COLS < ScreenColumns;
  clearok(curscr, TRUE);
  shownValid_ = false;
}

void Terminal::present() {
  if (!started_) return;
  if (tooSmall_) {
    showSizeNotice();
    return;
  }
  if (!shownValid_) werase(stdscr);
  for (int row = 0; row < ScreenRows; ++row) {
    if (shownValid_ && console_.sameRow(shown_, row)) continue;
    for (int column = 0; column < ScreenColumns; ++column) {
      Cell cell = console_.cell(row, column);
      if (shownValid_ && shown_.cell(row, column) == cell) continue;
      drawCell(row, column, cell);
    }
  }
  shown_ = console_;
  shownValid_ = true;
  CursorPosition cursor = console_.cursor();
  wmove(stdscr, std::clamp(cursor.row, 0, ScreenRows - 1),
        std::clamp(cursor.column, 0, ScreenColumns - 1));
  wrefresh(stdscr);
}

void Terminal::drawCell(int row, int column, Cell cell) {
  TerminalStyle style = terminalStyle(cell.attribute, depth_);
  short pair = colourPair(cell.attribute, depth_);
  attr_t attributes =
      (style.bold ? A_BOLD : 0) | (style.blink ? A_BLINK : 0) | (style.reverse ? A_REVERSE : 0);
  if (utf8_) {
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.glyph)), L'\0'};
    cchar_t character;
    setcchar(&character, glyph, attributes, pair, nullptr);
    mvwadd_wch(stdscr, row, column, &character);
  } else {
    chtype glyph = static_cast<unsigned char>(cp437ToAscii(cell.glyph));
    mvwaddch(stdscr, row, column, glyph | attributes | COLOR_PAIR(pair));
  }
}

void Terminal::showSizeNotice() {
  werase(stdscr);
  std::string needed = "weapon-editor needs a terminal of at least 80x25.";
  std::string has = "This one is " + std::to_string(COLS) + "x" + std::to_string(LINES) +
                    ": please make it larger.";
  mvwaddnstr(stdscr, 0, 0, needed.c_str(), COLS);
  if (LINES > 1) mvwaddnstr(stdscr, 1, 0, has.c_str(), COLS);
  wmove(stdscr, std::min(2, LINES - 1), 0);
  wrefresh(stdscr);
  shownValid_ = false;
}

}  // namespace platform

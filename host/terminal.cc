#include "host/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/terminal_guard.h"
#include "platform/input_locale.h"
#include "platform/plain_text.h"

namespace host {

namespace {

using platform::KeyEvent;

// xterm sends Alt+letter as the letter with its top bit set unless told to send Esc first;
// these save, set and restore that setting.
constexpr const char* SaveAndSetAltSendsEscape = "\x1b[?1036s\x1b[?1036h";
constexpr const char* RestoreAltSendsEscape = "\x1b[?1036r";

// The keys that still act while the size notice shows.
constexpr std::uint8_t QuitCharacter = 'q';
constexpr std::uint8_t BreakCharacter = 3;
// Ctrl+Z, which suspends the editor where a shell can continue it.
constexpr platform::KeyEvent SuspendKey = platform::characterKey(26);

// How many reads at most go to throwing away what the terminal has sent: a flood must not keep
// a prompt from opening.
constexpr int DiscardReads = 16;

// The terminal: standard input when it is one, else the controlling terminal opened anew; -1
// when there is none.
int openTerminal(bool& own) {
  own = false;
  if (isatty(STDIN_FILENO)) return STDIN_FILENO;
  own = true;
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && !isatty(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

int millisecondsUntil(platform::DecoderClock::time_point due) {
  auto left =
      std::chrono::ceil<std::chrono::milliseconds>(due - platform::DecoderClock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 1 << 30));
}

// The entries of a colon-separated list; an empty one stands for the system's directories.
void addDirectories(std::string_view list, std::vector<std::string>& directories) {
  while (!list.empty()) {
    std::size_t colon = list.find(':');
    directories.emplace_back(list.substr(0, colon));
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
}

// The program's modes, made from the user's: raw input, no echo, output as it is written.
termios rawModes(const termios& userModes) {
  termios modes = userModes;
  modes.c_iflag &= ~(IXON |    // Ctrl+S and Ctrl+Q arrive as characters 19 and 17, no flow control
                     ICRNL |   // Enter arrives as CR (13), as on the PC
                     INLCR |   // a line feed arrives as it is
                     IGNCR |   // and so does a CR
                     BRKINT |  // a break condition sends no SIGINT
                     ISTRIP |  // bytes keep their eighth bit (UTF-8, Alt as Meta)
                     PARMRK |  // no parity marks among the bytes
                     INPCK);   // and no parity check
  modes.c_oflag &= ~OPOST;     // output goes out byte for byte: a line feed only moves down
  modes.c_lflag &= ~(ICANON |  // each byte is read as it comes, with no line editing
                     ECHO |    // nothing typed is echoed: the console shows what it wants
                     ECHONL |  // not even a line feed
                     ISIG |    // Ctrl+C, Ctrl+Z, Ctrl+\ arrive as characters 3, 26, 28
                     IEXTEN);  // Ctrl+V and Ctrl+O arrive as characters too
  modes.c_cc[VMIN] = 1;        // a read returns as soon as one byte is there
  modes.c_cc[VTIME] = 0;       // and waits for it without a time limit
  return modes;
}

}  // namespace

std::vector<std::string> terminfoDirectories() {
  std::vector<std::string> directories;
  if (const char* terminfo = std::getenv("TERMINFO")) directories.emplace_back(terminfo);
  if (const char* home = std::getenv("HOME"))
    directories.push_back(std::string(home) + "/.terminfo");
  if (const char* dirs = std::getenv("TERMINFO_DIRS")) addDirectories(dirs, directories);
  addDirectories("/etc/terminfo:/lib/terminfo:/usr/share/terminfo:/usr/lib/terminfo", directories);
  return directories;
}

Terminal::Terminal(platform::TextConsole& console, int fd, bool ownDescriptor)
    : console_(console), fd_(fd), ownDescriptor_(ownDescriptor) {}

std::unique_ptr<Terminal> Terminal::open(platform::TextConsole& console, std::string& error) {
  bool own = false;
  int fd = openTerminal(own);
  if (fd < 0) {
    error =
        "weapon-editor: needs a terminal: standard input is not one and there is no "
        "controlling terminal";
    return nullptr;
  }
  std::unique_ptr<Terminal> terminal(new Terminal(console, fd, own));
  if (!terminal->start(error)) return nullptr;
  return terminal;
}

bool Terminal::start(std::string& error) {
  if (tcgetattr(fd_, &userModes_) != 0) {
    error = "weapon-editor: cannot read the terminal's modes";
    return false;
  }
  terminal_guard::installSignalHandlers();
  if (!loadProfile(error)) return false;
  prepareForDrawing();
  // Terminals whose Backspace sends ^H on a tty set up for 127 (vt220, PuTTY so set) are told
  // apart by the entry's kbs.
  std::uint8_t eraseByte = eraseByteOf(profile_.strings, userModes_.c_cc[VERASE]);
  platform::DecoderSettings settings = platform::decoderSettingsForLocale(eraseByte);
  decoder_ = platform::KeyDecoder(settings);
  armGuard();
  started_ = true;
  followSize();
  return true;
}

// Only the character set is taken from the user's locale; messages stay as they are. The
// terminal's entry comes from terminfo; a host with no terminfo entries at all gets the
// built-in xterm-compatible profile, but where there is a database a type it lacks is refused,
// since guessing would draw garbage on a terminal that is not xterm-like.
bool Terminal::loadProfile(std::string& error) {
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  const char* term = std::getenv("TERM");
  std::string name = term != nullptr ? term : "";
  xterm_ = name.compare(0, 5, "xterm") == 0;
  std::optional<TerminalProfile> chosen =
      chooseTerminalProfile(name, utf8, terminfoDirectories(), error);
  if (!chosen) return false;
  profile_ = std::move(*chosen);
  return true;
}

// The caps as the host uses them: output goes out unchanged (no OPOST), so a line feed moves
// straight down.
void Terminal::prepareForDrawing() {
  profile_.caps.lineFeedMovesDown = true;
  caps_ = platform::prepareCaps(profile_.caps);
}

// Arms the guard before the terminal changes, so that a signal from here on restores it.
void Terminal::armGuard() {
  const HostStrings& strings = profile_.strings;
  std::string altSendsEscape = xterm_ ? SaveAndSetAltSendsEscape : "";
  terminal_guard::Modes modes;
  modes.fd = fd_;
  modes.userModes = userModes_;
  modes.programModes = rawModes(userModes_);
  // The screen is cleared in the user's colours before it is left: where there is no alternate
  // screen to go back from, the shell's prompt then starts on a clean line.
  modes.leaveSequence = strings.pasteOff + strings.keypadOff + profile_.caps.attributesOff +
                        profile_.caps.clearScreen + strings.cursorNormal + strings.leaveScreen +
                        (xterm_ ? RestoreAltSendsEscape : "");
  modes.enterSequence = strings.enterScreen + strings.keypadOn + strings.cursorNormal +
                        altSendsEscape + strings.pasteOn;
  terminal_guard::arm(modes);
}

Terminal::~Terminal() {
  if (started_) terminal_guard::restoreNow();
  if (ownDescriptor_) close(fd_);
}

// The terminal is not asked here: waitForKey reads it once the buffer is empty, so that a key
// costs no call of its own beyond the read that brought it.
bool Terminal::keyWaiting() {
  return keyReady();
}

bool Terminal::keyReady() {
  while (!acceptingPaste_ && !keys_.empty() && keys_.front().pasted) keys_.pop_front();
  return !tooSmall_ && !keys_.empty();
}

KeyEvent Terminal::takeKey() {
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

void Terminal::waitForKey() {
  while (!keyReady()) {
    if (!terminal_guard::holdsTerminal()) terminal_guard::takeBackInForeground();
    if (terminal_guard::wokenUp()) followSignals();
    present();
    readInput();
  }
}

// One wait of at most the time: what the terminal sends meanwhile is read and decoded, and an
// escape wait that ends meanwhile gives its key.
bool Terminal::waitForKeyFor(int milliseconds) {
  if (keyReady()) return true;
  if (!terminal_guard::holdsTerminal()) terminal_guard::takeBackInForeground();
  if (terminal_guard::wokenUp()) followSignals();
  present();
  std::optional<platform::DecoderClock::time_point> due = decoder_.deadline();
  int wait = due ? std::min(milliseconds, millisecondsUntil(*due)) : milliseconds;
  if (inputWithin(wait)) {
    readOnce();
  } else if (due) {
    decoder_.expire(platform::DecoderClock::now(), decoded_);
    deliver();
  }
  return keyReady();
}

void Terminal::discardWaitingKeys() {
  for (int reads = 0; reads < DiscardReads && inputWithin(0); ++reads) readOnce();
  keys_.clear();
}

void Terminal::beep() {
  send(profile_.strings.bell.empty() ? std::string("\a") : profile_.strings.bell);
}

void Terminal::breakProgram() {
  terminal_guard::endByBreak();
}

// Nothing held: the read blocks, one call per wait. Something held: a poll until it times out.
void Terminal::readInput() {
  if (std::optional<platform::DecoderClock::time_point> due = decoder_.deadline()) {
    if (!inputWithin(millisecondsUntil(*due))) {
      decoder_.expire(platform::DecoderClock::now(), decoded_);
      deliver();
      return;
    }
  }
  readOnce();
}

bool Terminal::inputWithin(int milliseconds) {
  pollfd watched{terminal_guard::inputDescriptor(), POLLIN, 0};
  int ready = poll(&watched, 1, milliseconds);
  if (terminal_guard::wokenUp()) followSignals();
  return ready > 0;
}

// The end of input (the terminal closed: a read of nothing or an error) ends the program at
// once, whatever the signal mask lets through. A read of nothing after a signal woke the program
// is that wake-up.
void Terminal::readOnce() {
  int input = terminal_guard::inputDescriptor();
  unsigned char bytes[512];
  ssize_t count = read(input, bytes, sizeof bytes);
  if (count > 0) {
    decoder_.feed(bytes, static_cast<std::size_t>(count), platform::DecoderClock::now(), decoded_);
    return deliver();
  }
  if (terminal_guard::wokenUp()) return followSignals();
  if (count < 0 && errno == EINTR) return;
  if (count < 0 && errno == EAGAIN) {
    // A terminal left non-blocking by the parent: wait for input as a blocking read would.
    pollfd watched{input, POLLIN, 0};
    poll(&watched, 1, -1);
    return;
  }
  terminal_guard::endByHangUp();
}

// Ctrl+Z suspends wherever it is pressed; where nothing would continue the editor it is a key.
void Terminal::deliver() {
  for (const KeyEvent& key : decoded_) {
    if (key == SuspendKey && terminal_guard::suspend()) continue;
    if (tooSmall_) {
      takeKeyWhileTooSmall(key);
    } else {
      keys_.push_back(key);
    }
  }
  decoded_.clear();
}

// While the size notice shows, q quits as on the weapon screen (status 0) and Ctrl+C breaks
// off; every other key is dropped, since the user cannot see what it would do.
void Terminal::takeKeyWhileTooSmall(const KeyEvent& key) {
  if (key.pasted) return;
  if (key.character == BreakCharacter) breakProgram();
  if (key.character == QuitCharacter) terminal_guard::endWithStatus(0);
}

void Terminal::followSignals() {
  terminal_guard::WakeReasons reasons = terminal_guard::takeWakeReasons();
  if (reasons.resized) followSize();
  if (reasons.repaint) {
    shown_.known = false;
    noticeShown_ = false;
  }
}

void Terminal::followSize() {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  }
  tooSmall_ = rows_ < platform::ScreenRows || columns_ < platform::ScreenColumns;
  shown_.known = false;
  noticeShown_ = false;
}

void Terminal::present() {
  if (!started_ || !terminal_guard::holdsTerminal()) return;
  if (tooSmall_) {
    showSizeNotice();
    return;
  }
  frame_.clear();
  platform::writeFrame(shown_, console_, caps_, frame_);
  send(frame_);
}

// The notice is drawn once after each change of size or repaint; the console's frame is then
// unknown and comes back whole when the terminal is large enough.
void Terminal::showSizeNotice() {
  if (noticeShown_) return;
  const platform::TerminalCaps& caps = caps_.caps();
  const std::string lines[] = {
      "weapon-editor needs a terminal of at least 80x25.",
      "This one is " + std::to_string(columns_) + "x" + std::to_string(rows_) +
          ": please make it larger,",
      "or press q or Ctrl+C to quit.",
      "For a 25th row: resize -s 25 80 in xterm,",
      "tmux set status off in tmux, or a larger window.",
  };
  frame_ = caps_.prepared().attributesOff + caps.clearScreen;
  for (int row = 0; row < std::min(rows_, static_cast<int>(std::size(lines))); ++row) {
    if (caps.expand != nullptr) frame_ += caps.expand(caps.cursorAddress, row, 0);
    frame_ += lines[row].substr(0, static_cast<std::size_t>(columns_));
  }
  send(frame_);
  shown_.known = false;
  noticeShown_ = true;
}

// A frame that did not go out whole leaves the screen unknown.
void Terminal::send(const std::string& bytes) {
  if (bytes.empty()) return;
  if (!terminal_guard::writeAll(fd_, bytes.data(), bytes.size())) shown_.known = false;
}

}  // namespace host

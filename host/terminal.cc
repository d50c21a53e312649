#include "host/terminal.h"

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

Terminal::Terminal(platform::TextConsole& console) : console_(console) {}

std::unique_ptr<Terminal> Terminal::open(platform::TextConsole& console, std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "weapon-editor: standard input and output must be a terminal";
    return nullptr;
  }
  std::unique_ptr<Terminal> terminal(new Terminal(console));
  if (!terminal->start(error)) return nullptr;
  return terminal;
}

bool Terminal::start(std::string& error) {
  if (tcgetattr(STDIN_FILENO, &userModes_) != 0) {
    error = "weapon-editor: cannot read the terminal's modes";
    return false;
  }
  terminal_guard::installSignalHandlers();
  if (!loadProfile(error)) return false;
  adaptCaps();
  // Terminals whose Backspace sends ^H on a tty set up for 127 (vt220, PuTTY so set) are told
  // apart by the entry's kbs.
  std::uint8_t eraseByte = eraseByteOf(profile_.strings, userModes_.c_cc[VERASE]);
  platform::DecoderSettings settings = platform::decoderSettingsForLocale(eraseByte);
  decoder_ = platform::KeyDecoder(settings);
  escapeWait_ = settings.escapeWaitMilliseconds;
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

// The caps as the host uses them. Output goes out unchanged (no OPOST), so a line feed moves
// straight down. The writer takes sgr0 for the PC's blank attribute, light grey on black, which
// the console shows whatever the terminal's own default colours (a light background, say):
// so sgr0 goes out with those two colours behind it. The user's own sgr0 is kept for the leave.
void Terminal::adaptCaps() {
  platform::TerminalCaps& caps = profile_.caps;
  caps.lineFeedMovesDown = true;
  userRendition_ = caps.attributesOff;
  caps.attributesOff += caps.prepared.foreground[platform::BlankAttribute & 15] +
                        caps.prepared.background[platform::BlankAttribute >> 4];
}

// Arms the guard before the terminal changes, so that a signal from here on restores it.
void Terminal::armGuard() {
  const HostStrings& strings = profile_.strings;
  std::string altSendsEscape = xterm_ ? SaveAndSetAltSendsEscape : "";
  terminal_guard::Modes modes;
  modes.fd = STDOUT_FILENO;
  modes.userModes = userModes_;
  modes.programModes = rawModes(userModes_);
  modes.leaveSequence = strings.keypadOff + userRendition_ + strings.cursorNormal +
                        strings.leaveScreen + (xterm_ ? RestoreAltSendsEscape : "");
  modes.enterSequence =
      strings.enterScreen + strings.keypadOn + strings.cursorNormal + altSendsEscape;
  terminal_guard::arm(modes);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes.programModes);
  send(modes.enterSequence);
}

Terminal::~Terminal() {
  if (started_) terminal_guard::restoreNow();
}

// Right after waitForKey has read input, the terminal has just been asked: a second poll at once
// would find what the first found, so it is skipped once.
bool Terminal::keyWaiting() {
  if (inputJustRead_) {
    inputJustRead_ = false;
  } else {
    readInput(0);
  }
  return !tooSmall_ && !keys_.empty();
}

KeyEvent Terminal::takeKey() {
  inputJustRead_ = false;
  KeyEvent key = keys_[keysTaken_++];
  // Once every key is taken the buffer empties, keeping its memory for the next keys.
  if (keysTaken_ == keys_.size()) {
    keys_.clear();
    keysTaken_ = 0;
  }
  return key;
}

void Terminal::waitForKey() {
  while (tooSmall_ || keys_.empty()) {
    present();
    readInput(escapeWaitMilliseconds());
    inputJustRead_ = true;
  }
}

void Terminal::discardWaitingKeys() {
  inputJustRead_ = false;
  readInput(0);
  keys_.clear();
  keysTaken_ = 0;
}

void Terminal::beep() {
  send(profile_.strings.bell.empty() ? std::string("\a") : profile_.strings.bell);
}

void Terminal::breakProgram() {
  terminal_guard::endByBreak();
}

int Terminal::escapeWaitMilliseconds() const {
  if (!decoder_.pending()) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(escapeDeadline_ -
                                                           std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// The end of input (the terminal closed: a read of nothing or an error, or a hang-up with
// nothing left to read) ends the program at once, whatever the signal mask lets through.
void Terminal::readInput(int timeoutMilliseconds) {
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal_guard::wakeDescriptor(), POLLIN, 0}};
  int ready = poll(watched, 2, timeoutMilliseconds);
  if (ready < 0 || (watched[1].revents & POLLIN)) followSignals();
  short inputEvents = ready > 0 ? watched[0].revents : 0;
  if (inputEvents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
    unsigned char bytes[512];
    ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) {
      decode(bytes, static_cast<std::size_t>(count));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN) || !(inputEvents & POLLIN)) {
      terminal_guard::endByHangUp();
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
    escapeDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(escapeWait_);
  }
  if (tooSmall_) {
    takeKeysWhileTooSmall();
  } else {
    keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(keysTaken_));
    keysTaken_ = 0;
    keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
  }
  decoded_.clear();
}

// While the size notice shows, q quits as on the weapon screen (status 0) and Ctrl+C breaks
// off; every other key is dropped, since the user cannot see what it would do.
void Terminal::takeKeysWhileTooSmall() {
  for (const KeyEvent& key : decoded_) {
    if (key.character == BreakCharacter) breakProgram();
    if (key.character == QuitCharacter) terminal_guard::endWithStatus(0);
  }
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
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  }
  tooSmall_ = rows_ < platform::ScreenRows || columns_ < platform::ScreenColumns;
  shown_.known = false;
  noticeShown_ = false;
}

void Terminal::present() {
  if (!started_) return;
  if (tooSmall_) {
    showSizeNotice();
    return;
  }
  frame_.clear();
  platform::writeFrame(shown_, console_, profile_.caps, frame_);
  send(frame_);
}

// The notice is drawn once after each change of size or repaint; the console's frame is then
// unknown and comes back whole when the terminal is large enough.
void Terminal::showSizeNotice() {
  if (noticeShown_) return;
  const platform::TerminalCaps& caps = profile_.caps;
  const std::string lines[] = {
      "weapon-editor needs a terminal of at least 80x25.",
      "This one is " + std::to_string(columns_) + "x" + std::to_string(rows_) +
          ": please make it larger,",
      "or press q or Ctrl+C to quit.",
  };
  frame_ = caps.attributesOff + caps.clearScreen;
  for (int row = 0; row < std::min(rows_, 3); ++row) {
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
  if (!terminal_guard::writeAll(STDOUT_FILENO, bytes.data(), bytes.size())) shown_.known = false;
}

}  // namespace host

/*
 * Runs a program on a pseudo-terminal and keeps the screen it draws, so that a test can type at it
 * and look at the result. start() forks the child on the slave side, and whatever it writes is
 * read from the master by pump(), which hands it to take() and so to libvterm. Nothing is read in
 * the background: the screen advances only while send() or one of the waits is pumping. Once
 * outputEnded_ is set, the screen waits stop early instead of using up their time-out. The exit
 * status is collected once by reap() or kill() and kept in status_.
 */
#include "e2e/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

namespace e2e {

namespace {

// The first byte carries the length mark and the top bits, each later byte six more bits under
// 0x80. U+2550 takes the third branch: 0xE0 | 2, 0x80 | 0x15, 0x80 | 0x10, giving E2 95 90.
void appendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (c >> 18)));
    text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The default flag is tested first because libvterm sets it on top of an ordinary indexed or RGB
// colour, which would otherwise be reported as if the program had chosen it.
int colourIndex(const VTermColor& colour, bool foreground) {
  bool isDefault =
      foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
  if (isDefault) return DefaultColour;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return RgbColour;
}

// The right half of a double-width character holds this in libvterm.
constexpr std::uint32_t WideContinuation = 0xFFFFFFFF;

// 0 tells rowText() to skip the cell, so a double-width character appears once in the text. A cell
// never written reads as a space, which keeps later characters in their place.
char32_t characterOf(const VTermScreenCell& cell) {
  if (cell.chars[0] == WideContinuation) return 0;
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

void writeAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t written = write(fd, bytes, count);
    // A signal that interrupts the write is no failure; any other error ends the attempt, and the
    // rest of the reply is dropped.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

[[noreturn]] void runChild(int slave, const std::string& directory, ExecArray& arguments,
                           ExecArray& variables, const SessionOptions& options) {
  // login_tty starts a new session with the slave as its controlling terminal and as descriptors 0
  // to 2. Failures leave by _exit, so that the copied test process runs no exit handlers and
  // flushes no inherited buffers.
  if (login_tty(slave) != 0 || chdir(directory.c_str()) != 0) _exit(126);
  resetSignalsInChild(options);
  execve(arguments.data()[0], arguments.data(), variables.data());
  _exit(127);
}

}  // namespace

struct VTermCallbacks {
  // Answers to the program's queries, such as a cursor position report, go back through the master
  // and reach it as if typed. libvterm calls this while take() is feeding it output.
  static void reply(const char* bytes, std::size_t count, void* user) {
    writeAll(static_cast<PtyTerminal*>(user)->master_, bytes, count);
  }
  static int property(VTermProp property, VTermValue* value, void* user) {
    auto* terminal = static_cast<PtyTerminal*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) terminal->cursorVisible_ = value->boolean;
    if (property == VTERM_PROP_ALTSCREEN) terminal->altScreen_ = value->boolean;
    return 1;
  }
  // libvterm keeps a pointer to this table rather than a copy, so it has to outlive every
  // terminal; hence static storage.
  static constexpr VTermScreenCallbacks Screen = {.damage = nullptr,
                                                  .moverect = nullptr,
                                                  .movecursor = nullptr,
                                                  .settermprop = property,
                                                  .bell = nullptr,
                                                  .resize = nullptr,
                                                  .sb_pushline = nullptr,
                                                  .sb_popline = nullptr};
};

PtyTerminal::PtyTerminal(SessionOptions options)
    : options_(std::move(options)), rows_(options_.rows), columns_(options_.columns) {
  setUpScreen();
}

PtyTerminal::~PtyTerminal() {
  // Ending and reaping the child comes first, so none is left running or as a zombie when the
  // master closes.
  kill();
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

// Registers `this` with libvterm, so the object must stay at one address for as long as vterm_
// lives.
void PtyTerminal::setUpScreen() {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, VTermCallbacks::reply, this);
  VTermScreen* screen = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen, &VTermCallbacks::Screen, this);
  // Without this libvterm ignores a switch to the alternate screen, and altScreen_ would not
  // follow it.
  vterm_screen_enable_altscreen(screen, 1);
  // The reset comes after the callbacks are set, so that the initial cursor visibility is reported
  // to property() too.
  vterm_screen_reset(screen, 1);
}

// On success the caller owns `slave` and must close it; the master stays with the object.
bool PtyTerminal::openTerminal(int& slave) {
  termios modes = cookedModes();
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  if (openpty(&master_, &slave, nullptr, &modes, &size) != 0) return false;
  // Not inherited by later sessions' children; never blocking this process.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Read back from the terminal before the child can change anything, as the modes to compare with
  // after it ends.
  tcgetattr(slave, &startModes_);
  return true;
}

bool PtyTerminal::start() {
  // A terminal runs one program in its life; a second start is refused.
  if (pid_ >= 0 || directory_.path().empty()) return false;
  int slave = -1;
  if (!openTerminal(slave)) return false;
  // Arguments, environment and path are built before the fork, leaving the child little to do
  // before execve.
  ExecArray arguments = commandLine(options_);
  ExecArray variables = environment(options_, directory_.path());
  std::string directory = directory_.path().string();
  pid_ = fork();
  if (pid_ == 0) runChild(slave, directory, arguments, variables, options_);
  // While this process held the slave open, reading the master would never report the end of the
  // output.
  close(slave);
  return pid_ > 0;
}

// True means the terminal took every byte, not that the program has read them. The deadline is
// looked at only when a write makes no progress.
bool PtyTerminal::send(std::string_view bytes, Milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (!bytes.empty()) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    // The program may be blocked writing; reading its output lets it go on to read ours.
    pump(Milliseconds(10));
  }
  return true;
}

void PtyTerminal::signal(int signalNumber) {
  // reap() goes first because the number of a child already waited for may belong to another
  // process.
  if (pid_ > 0 && !reap()) ::kill(pid_, signalNumber);
}

void PtyTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // The screen model changes before the kernel is told: the ioctl raises SIGWINCH, and the redraw
  // that follows must land on a screen of the new size.
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::hangUp() {
  if (master_ < 0) return;
  // Closing the master hangs up the terminal, and the kernel sends SIGHUP to the session on it.
  // The -1 keeps the destructor from closing the descriptor again.
  close(master_);
  master_ = -1;
  outputEnded_ = true;
}

// Waits at most `wait` for output and feeds what came to the screen; true if any came.
bool PtyTerminal::pump(Milliseconds wait) {
  if (master_ < 0 || outputEnded_) {
    // The short sleep keeps a caller that loops, such as waitExit(), from spinning when there is
    // nothing left to read.
    std::this_thread::sleep_for(std::min(wait, Milliseconds(10)));
    return false;
  }
  pollfd watched{master_, POLLIN, 0};
  if (poll(&watched, 1, static_cast<int>(wait.count())) <= 0) return false;
  char bytes[4096];
  ssize_t count = read(master_, bytes, sizeof bytes);
  if (count > 0) {
    take(bytes, static_cast<std::size_t>(count));
    return true;
  }
  // EIO: no process has the terminal open any more, and all it wrote has been read.
  if (count == 0 || (errno != EAGAIN && errno != EINTR)) outputEnded_ = true;
  return false;
}

void PtyTerminal::take(const char* bytes, std::size_t count) {
  // The raw bytes are kept beside the screen, since escape sequences leave no trace in the cells.
  output_.append(bytes, count);
  vterm_input_write(vterm_, bytes, count);
}

bool PtyTerminal::waitFor(const std::function<bool()>& condition, Milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before any reading and again after each pump, so a screen that is already right
    // succeeds at once and the last output still counts.
    if (condition()) return true;
    Clock::time_point now = Clock::now();
    if (outputEnded_ || now >= deadline) return false;
    // Rounded up: with 0.4 ms left, rounding down would make poll return at once and the loop spin
    // until the deadline.
    pump(std::chrono::ceil<Milliseconds>(deadline - now));
  }
}

bool PtyTerminal::waitForText(std::string_view text, Milliseconds timeout) {
  return waitFor([&] { return screenText().find(text) != std::string::npos; }, timeout);
}

bool PtyTerminal::waitForRowText(int row, std::string_view text, Milliseconds timeout) {
  return waitFor([&] { return rowText(row).find(text) != std::string::npos; }, timeout);
}

// Every arrival of output restarts the quiet period: with quiet at 50 ms and output after 30 ms,
// it settles at 80 ms at the earliest. Ended output counts as settled.
bool PtyTerminal::waitSettled(Milliseconds quiet, Milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  Clock::time_point lastOutput = Clock::now();
  for (;;) {
    Clock::time_point now = Clock::now();
    if (outputEnded_ || now >= lastOutput + quiet) return true;
    if (now >= deadline) return false;
    Clock::time_point until = std::min(lastOutput + quiet, deadline);
    if (pump(std::chrono::ceil<Milliseconds>(until - now))) lastOutput = Clock::now();
  }
}

ExitStatus PtyTerminal::waitExit(Milliseconds timeout) {
  if (pid_ <= 0) return status_;
  Clock::time_point deadline = Clock::now() + timeout;
  while (!reap()) {
    Clock::time_point now = Clock::now();
    // On a time-out the status is still Running and the child is left alive.
    if (now >= deadline) return status_;
    // Output keeps flowing while we wait, so that a program writing its last frame can end.
    pump(std::min(Milliseconds(10), std::chrono::ceil<Milliseconds>(deadline - now)));
  }
  // Draining gets at least a second, even if the program ended just before the deadline; it stops
  // sooner when the output ends.
  drain(std::max(deadline, Clock::now() + Milliseconds(1000)));
  return status_;
}

bool PtyTerminal::reap() {
  // A child can be waited for only once, so the stored status answers all later calls.
  if (status_.kind != ExitStatus::Kind::Running) return true;
  int status = 0;
  if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return false;
  status_ = ExitStatus::fromWaitStatus(status);
  return true;
}

// The kernel hands what a program wrote to the reading side a little later; the output has
// all arrived once reading reports that the other side is closed.
void PtyTerminal::drain(Clock::time_point deadline) {
  while (!outputEnded_ && Clock::now() < deadline) pump(Milliseconds(50));
}

void PtyTerminal::kill() {
  if (pid_ <= 0 || reap()) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  // This wait may block, since SIGKILL cannot be caught or ignored.
  if (waitpid(pid_, &status, 0) == pid_) status_ = ExitStatus::fromWaitStatus(status);
}

std::string PtyTerminal::rowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    char32_t character = cell(row, column).character;
    if (character != 0) appendUtf8(text, character);
  }
  // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string PtyTerminal::screenText() const {
  std::string text;
  for (int row = 0; row < rows_; ++row) text += rowText(row) + "\n";
  return text;
}

std::string PtyTerminal::screenDump() const {
  std::string dump;
  for (int row = 0; row < rows_; ++row) {
    std::string number = std::to_string(row);
    // Right-aligns row numbers of one or two digits: row 7 gets two spaces, row 12 one. The min
    // keeps the unsigned subtraction from wrapping.
    dump += std::string(3 - std::min<std::size_t>(number.size(), 2), ' ') + number + "|" +
            rowText(row) + "\n";
  }
  ScreenPosition at = cursor();
  return dump + "cursor " + std::to_string(at.row) + "," + std::to_string(at.column) + "\n";
}

ScreenCell PtyTerminal::cell(int row, int column) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(vterm_obtain_screen(vterm_), VTermPos{row, column}, &raw);
  ScreenCell cell;
  cell.character = characterOf(raw);
  cell.foreground = colourIndex(raw.fg, true);
  cell.background = colourIndex(raw.bg, false);
  cell.bold = raw.attrs.bold;
  cell.blink = raw.attrs.blink;
  cell.reverse = raw.attrs.reverse;
  return cell;
}

ScreenPosition PtyTerminal::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row, position.col};
}

// The colours and attributes the next character written would get, taken from libvterm's state and
// not from a cell; the character field is left alone.
ScreenCell PtyTerminal::pen() const {
  const VTermState* state = vterm_obtain_state(vterm_);
  VTermValue value{};
  ScreenCell pen;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  pen.foreground = colourIndex(value.color, true);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  pen.background = colourIndex(value.color, false);
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &value);
  pen.bold = value.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
  pen.blink = value.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &value);
  pen.reverse = value.boolean;
  return pen;
}

termios PtyTerminal::currentModes() const {
  termios modes{};
  // On Linux the master reports the modes of the slave side, so they can be read although this
  // process has closed the slave.
  tcgetattr(master_, &modes);
  return modes;
}

}  // namespace e2e

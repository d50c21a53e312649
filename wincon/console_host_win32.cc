#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/held_change_gate_win32.h"
#include "wincon/console_host.h"
#include "wincon/console_keys.h"

namespace wincon {

namespace {

using platform::KeyEvent;

// What a program ended by Ctrl+C or Ctrl+Break exits with on Windows.
constexpr UINT BreakExitCode = 0xC000013A;
constexpr std::uint8_t QuitCharacter = 'q';
constexpr std::uint8_t BreakCharacter = 3;

// The console as the user had it and as the program runs; shared with the control handler,
// which runs on a thread of its own.
struct Saved {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE userOutput = INVALID_HANDLE_VALUE;
  HANDLE programOutput = INVALID_HANDLE_VALUE;
  DWORD userInputMode = 0;
  std::atomic<bool> armed{false};
};
Saved saved;

// Puts the user's screen buffer and input modes back; once only, from whichever way out.
void restoreConsole() {
  if (!saved.armed.exchange(false)) return;
  SetConsoleActiveScreenBuffer(saved.userOutput);
  SetConsoleMode(saved.input, saved.userInputMode);
}

// Ctrl+Break, and Ctrl+C where the console still takes it for a break, come to the program as
// the character 3, as Ctrl+C does on the PC. Closing the window, logging off and shutting down
// wait for a change being written, restore the console and end the program.
BOOL WINAPI onControlEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = 'C';
    record.Event.KeyEvent.uChar.UnicodeChar = BreakCharacter;
    record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
    DWORD written = 0;
    WriteConsoleInputW(saved.input, &record, 1, &written);
    return TRUE;
  }
  platform::heldChangeGate().closeWhenDone();
  restoreConsole();
  ExitProcess(BreakExitCode);
}

// A crash restores the console before the system reports it.
LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
  restoreConsole();
  return EXCEPTION_CONTINUE_SEARCH;
}

// abort (an uncaught exception, a failed check) restores the console and then ends the
// program as abort does.
void onAbort(int signal) {
  restoreConsole();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

ConsoleKey consoleKeyOf(const KEY_EVENT_RECORD& record) {
  return {record.bKeyDown != FALSE, record.wVirtualKeyCode, record.wVirtualScanCode,
          static_cast<char16_t>(record.uChar.UnicodeChar), record.dwControlKeyState};
}

// Sets the buffer to 80x25 and the window to all of it, where the window allows.
void setTextModeSize(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output, &info)) return;
  SMALL_RECT window = info.srWindow;
  SHORT width = std::min<SHORT>(window.Right - window.Left + 1, platform::ScreenColumns);
  SHORT height = std::min<SHORT>(window.Bottom - window.Top + 1, platform::ScreenRows);
  SMALL_RECT smaller{0, 0, static_cast<SHORT>(width - 1), static_cast<SHORT>(height - 1)};
  SetConsoleWindowInfo(output, TRUE, &smaller);
  SetConsoleScreenBufferSize(output, {platform::ScreenColumns, platform::ScreenRows});
  SMALL_RECT whole{0, 0, platform::ScreenColumns - 1, platform::ScreenRows - 1};
  SetConsoleWindowInfo(output, TRUE, &whole);
}

void writeRow(HANDLE output, const platform::Cell* cells, int row) {
  CHAR_INFO line[platform::ScreenColumns];
  for (int column = 0; column < platform::ScreenColumns; ++column) {
    char32_t glyph =
        cells[column].glyph == 0 ? U' ' : platform::cp437ToUnicode(cells[column].glyph);
    line[column].Char.UnicodeChar = static_cast<WCHAR>(glyph);
    line[column].Attributes = cells[column].attribute;
  }
  SMALL_RECT region{0, static_cast<SHORT>(row), platform::ScreenColumns - 1,
                    static_cast<SHORT>(row)};
  WriteConsoleOutputW(output, line, {platform::ScreenColumns, 1}, {0, 0}, &region);
}

// The cursor as the PC shows it in text mode: a visible underline.
void showCursor(HANDLE output) {
  CONSOLE_CURSOR_INFO shape{25, TRUE};
  SetConsoleCursorInfo(output, &shape);
}

// Turns on VT processing in the program's screen buffer, with newline auto return off: the
// frames take a line feed for a plain move down and a glyph in the last column as not wrapping
// until the next. A console that refuses either keeps its modes, and the frames go as cells.
bool enterVtMode(HANDLE output) {
  constexpr DWORD Needed = ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode)) return false;
  DWORD wanted = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT | Needed;
  DWORD taken = 0;
  if (SetConsoleMode(output, wanted) && GetConsoleMode(output, &taken) &&
      (taken & Needed) == Needed) {
    return true;
  }
  SetConsoleMode(output, mode);
  return false;
}

}  // namespace

std::unique_ptr<ConsoleHost> ConsoleHost::open(platform::TextConsole& console, Drawing drawing,
                                               std::string& error) {
  std::unique_ptr<ConsoleHost> host(new ConsoleHost(console));
  if (!host->start(drawing, error)) return nullptr;
  return host;
}

bool ConsoleHost::start(Drawing drawing, std::string& error) {
  saved.input = GetStdHandle(STD_INPUT_HANDLE);
  saved.userOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD outputMode = 0;
  if (!GetConsoleMode(saved.input, &saved.userInputMode) ||
      !GetConsoleMode(saved.userOutput, &outputMode)) {
    error = "weapon-editor: needs a console window (standard input and output are not one)";
    return false;
  }
  saved.programOutput =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (saved.programOutput == INVALID_HANDLE_VALUE) {
    error = "weapon-editor: cannot make a console screen buffer";
    return false;
  }
  SetUnhandledExceptionFilter(onCrash);
  std::signal(SIGABRT, onAbort);
  // The host's handler is asked first: it takes Ctrl+C and Ctrl+Break as keys, and ends the
  // program itself on the other events.
  platform::waitForChangesOnControlEvents();
  SetConsoleCtrlHandler(onControlEvent, TRUE);
  // Keys arrive as they are typed, Ctrl+C as the character 3; window sizes are reported.
  SetConsoleMode(saved.input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  SetConsoleActiveScreenBuffer(saved.programOutput);
  saved.armed = true;
  // The modes belong to the program's screen buffer: the user's is never changed.
  vt_ = wantsVt(drawing, std::getenv("WT_SESSION")) && enterVtMode(saved.programOutput);
  // The frames place the cursor in VT mode; it is shown once.
  if (vt_) showCursor(saved.programOutput);
  setTextModeSize(saved.programOutput);
  followSize();
  return true;
}

ConsoleHost::~ConsoleHost() {
  restoreConsole();
  SetConsoleCtrlHandler(onControlEvent, FALSE);
  CloseHandle(saved.programOutput);
}

bool ConsoleHost::keyWaiting() {
  readInput(0);
  return !tooSmall_ && !keys_.empty();
}

KeyEvent ConsoleHost::takeKey() {
  KeyEvent key = keys_.front();
  keys_.erase(keys_.begin());
  return key;
}

void ConsoleHost::waitForKey() {
  while (tooSmall_ || keys_.empty()) {
    present();
    readInput(INFINITE);
  }
}

void ConsoleHost::discardWaitingKeys() {
  FlushConsoleInputBuffer(saved.input);
  keys_.clear();
}

void ConsoleHost::beep() {
  MessageBeep(0xFFFFFFFF);
}

void ConsoleHost::breakProgram() {
  restoreConsole();
  ExitProcess(BreakExitCode);
}

// Waits in the system until the console has input (or the timeout passes), then takes every
// record waiting without blocking again.
void ConsoleHost::readInput(unsigned long timeoutMilliseconds) {
  if (WaitForSingleObject(saved.input, timeoutMilliseconds) != WAIT_OBJECT_0) return;
  INPUT_RECORD records[64];
  DWORD count = 0;
  while (GetNumberOfConsoleInputEvents(saved.input, &count) && count > 0 &&
         ReadConsoleInputW(saved.input, records, 64, &count)) {
    std::vector<KeyEvent> keys;
    for (DWORD i = 0; i < count; ++i) {
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) followSize();
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& record = records[i].Event.KeyEvent;
      std::optional<KeyEvent> key = pcKeyOfConsoleKey(consoleKeyOf(record));
      if (key) keys.insert(keys.end(), std::max<WORD>(record.wRepeatCount, 1), *key);
    }
    if (tooSmall_) {
      takeKeysWhileTooSmall(keys);
    } else {
      keys_.insert(keys_.end(), keys.begin(), keys.end());
    }
  }
}

void ConsoleHost::takeKeysWhileTooSmall(const std::vector<KeyEvent>& keys) {
  for (const KeyEvent& key : keys) {
    if (key.character == BreakCharacter) breakProgram();
    if (key.character == QuitCharacter) {
      restoreConsole();
      ExitProcess(0);
    }
  }
}

void ConsoleHost::followSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(saved.programOutput, &info)) return;
  columns_ = info.srWindow.Right - info.srWindow.Left + 1;
  rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
  tooSmall_ = columns_ < platform::ScreenColumns || rows_ < platform::ScreenRows;
  shownKnown_ = false;
  vtFrames_.forget();
  noticeShown_ = false;
}

void ConsoleHost::present() {
  if (tooSmall_) {
    showSizeNotice();
    return;
  }
  if (vt_) {
    presentVt();
  } else {
    presentCells();
  }
}

void ConsoleHost::presentCells() {
  for (int row = 0; row < platform::ScreenRows; ++row) {
    if (shownKnown_ && shown_.sameRow(console_, row)) continue;
    writeRow(saved.programOutput, console_.rowCells(row), row);
    shown_.copyRow(console_, row);
  }
  shownKnown_ = true;
  platform::CursorPosition cursor = console_.cursor();
  if (cursor == shownCursor_) return;
  shownCursor_ = cursor;
  COORD place{static_cast<SHORT>(std::clamp(cursor.column, 0, platform::ScreenColumns - 1)),
              static_cast<SHORT>(std::clamp(cursor.row, 0, platform::ScreenRows - 1))};
  SetConsoleCursorPosition(saved.programOutput, place);
  showCursor(saved.programOutput);
}

// One write a frame, of its bytes as UTF-16, so that the console's code page plays no part; a
// write that fails leaves the screen unknown, to be drawn whole next time.
void ConsoleHost::presentVt() {
  const std::string& bytes = vtFrames_.frameFor(console_);
  if (bytes.empty()) return;
  int size = static_cast<int>(bytes.size());
  int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
  vtText_.resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, vtText_.data(), length);
  DWORD written = 0;
  if (!WriteConsoleW(saved.programOutput, vtText_.data(), static_cast<DWORD>(length), &written,
                     nullptr) ||
      written != static_cast<DWORD>(length)) {
    vtFrames_.forget();
  }
}

void ConsoleHost::showSizeNotice() {
  if (noticeShown_) return;
  noticeShown_ = true;
  shownCursor_ = {-1, -1};
  const std::string lines[] = {
      "weapon-editor needs a console window of at least 80x25.",
      "This one is " + std::to_string(columns_) + "x" + std::to_string(rows_) +
          ": please make it larger,",
      "or press q or Ctrl+C to quit.",
  };
  platform::TextConsole notice;
  for (int row = 0; row < 3; ++row) notice.storeRun(row, 0, lines[row], platform::BlankAttribute);
  int shownRows = std::min(rows_, platform::ScreenRows);
  for (int row = 0; row < shownRows; ++row)
    writeRow(saved.programOutput, notice.rowCells(row), row);
}

}  // namespace wincon

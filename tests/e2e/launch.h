#pragma once

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// What the end-to-end runs share: how a program is started (its arguments, terminal type and
// locale, a fresh game directory as its working directory and home, nothing else from the
// test's environment) and how it ended.
namespace e2e {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// Generous enough for an editor built with AddressSanitizer on a loaded machine; waits end as
// soon as their condition holds, so this only bounds a failing test.
inline constexpr Milliseconds DefaultTimeout{10000};

// How to start the program under test.
struct SessionOptions {
  std::string program;                 // path of the executable
  std::vector<std::string> arguments;  // after the program name
  // The terminal type; empty for the run's own: WEAPON_EDITOR_E2E_TERM, or xterm-256color.
  std::string term = "";
  std::string locale = "C.UTF-8";  // LANG and LC_ALL; "C" for a terminal without UTF-8
  int rows = 25;                   // size of the pseudo-terminal
  int columns = 80;
  // More variables for the child, as NAME=value, added after the fixed ones.
  std::vector<std::string> environment = {};
  // Signals blocked in the mask the program inherits.
  std::vector<int> blockedSignals = {};
  // Signals ignored (SIG_IGN) in what the program inherits, as nohup leaves them.
  std::vector<int> ignoredSignals = {};
  // The largest file the program may write (RLIMIT_FSIZE, `ulimit -f`), in bytes; -1: none.
  long fileSizeLimit = -1;
};

// The terminal type a session runs on: the options' own, or the run's (see SessionOptions).
std::string terminalType(const SessionOptions& options);

// How a child process stands: still running, exited with a code, or killed by a signal.
struct ExitStatus {
  enum class Kind { Running, Exited, Signalled };
  Kind kind = Kind::Running;
  int value = 0;  // the exit code or the signal number

  static ExitStatus exited(int code) { return {Kind::Exited, code}; }
  static ExitStatus signalled(int signalNumber) { return {Kind::Signalled, signalNumber}; }
  // Decodes a status from waitpid.
  static ExitStatus fromWaitStatus(int status);
  bool operator==(const ExitStatus&) const = default;
};

// "running", "exit 0", "signal 15 (Terminated)"; also what GoogleTest prints.
std::string describe(const ExitStatus& status);
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// A fresh directory under the system's temporary directory, removed with all it holds.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  // Empty if the directory could not be made.
  const std::filesystem::path& path() const { return path_; }
  // Writes a file of the given bytes into the directory; false on failure.
  bool writeFile(const std::string& name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Strings laid out as the NULL-terminated array that execve takes. Built before fork, so that
// the child only calls execve.
class ExecArray {
 public:
  explicit ExecArray(std::vector<std::string> strings);
  char* const* data() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// The program name and its arguments.
ExecArray commandLine(const SessionOptions& options);
// The whole environment of the child: TERM, LANG, LC_ALL, HOME (the game directory) and PATH,
// plus the sanitizer settings of an instrumented build if the test run has them, and the
// options' own variables.
ExecArray environment(const SessionOptions& options, const std::filesystem::path& home);

// The state folder (XDG_STATE_HOME) of every program the tests start, outside every game
// directory: the change journals are kept in its weapon-editor folder.
std::filesystem::path stateHome();

// In a forked child: default signal handling and an empty signal mask, so that the program
// starts as it would from a shell whatever the test process has set; then the options' own
// ignored and blocked signals and file-size limit.
void resetSignalsInChild(const SessionOptions& options = {});

// Whether runs can leave root for user nobody (always true when the tests do not run as root).
bool canRunUnprivileged();
// The same run as user nobody, through setpriv, when the tests run as root (root may write any
// file); unchanged otherwise.
SessionOptions unprivileged(SessionOptions options);

}  // namespace e2e

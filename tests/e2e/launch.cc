/*
 * Turns a SessionOptions into what a child process needs: argument and environment arrays for
 * execve, signal and limit settings, and later a readable exit status. The arrays are built before
 * fork, and resetSignalsInChild then runs in the child before the program is executed. One state
 * directory is shared by every environment built here, while each TempDirectory owns a directory
 * of its own. Rewriting for an unprivileged run changes the options themselves, so it has to come
 * before commandLine.
 */
#include "e2e/launch.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace e2e {

namespace {

// Settings of an instrumented build; they steer the sanitizers, not the program.
constexpr std::array<const char*, 3> SanitizerVariables = {"ASAN_OPTIONS", "UBSAN_OPTIONS",
                                                           "LSAN_OPTIONS"};

std::filesystem::path makeTempDirectory() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / "weapon-editor-e2e-XXXXXX").string();
  // mkdtemp replaces the six X's inside the string's own buffer, so pattern holds the real name
  // afterwards. On failure the empty path tells the destructors that there is nothing to remove.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// The state folder every program the tests start keeps its change journals in: one for the test
// run, outside every game directory, removed when the run ends.
class StateHome {
 public:
  StateHome() : path_(makeTempDirectory()) {}
  ~StateHome() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  StateHome(const StateHome&) = delete;
  StateHome& operator=(const StateHome&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::filesystem::path stateHome() {
  // Made on the first call and kept until normal process exit, so every later call returns the
  // same path.
  static const StateHome home;
  return home.path();
}

ExitStatus ExitStatus::fromWaitStatus(int status) {
  if (WIFEXITED(status)) return exited(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return signalled(WTERMSIG(status));
  // A status that is neither an exit nor a death by signal, such as a stopped child, counts as
  // Running.
  return {};
}

std::string describe(const ExitStatus& status) {
  switch (status.kind) {
    case ExitStatus::Kind::Running:
      return "running";
    case ExitStatus::Kind::Exited:
      return "exit " + std::to_string(status.value);
    case ExitStatus::Kind::Signalled:
      return "signal " + std::to_string(status.value) + " (" + strsignal(status.value) + ")";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
  return out << describe(status);
}

TempDirectory::TempDirectory() : path_(makeTempDirectory()) {}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

bool TempDirectory::writeFile(const std::string& name, std::string_view bytes) const {
  std::ofstream file(path_ / name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

ExecArray::ExecArray(std::vector<std::string> strings) : strings_(std::move(strings)) {
  // The pointers lead into strings_, so they are taken only after the move, and strings_ must not
  // change afterwards.
  for (std::string& text : strings_) pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}

ExecArray commandLine(const SessionOptions& options) {
  std::vector<std::string> words = {options.program};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  return ExecArray(std::move(words));
}

std::string terminalType(const SessionOptions& options) {
  if (!options.term.empty()) return options.term;
  const char* runs = std::getenv("WEAPON_EDITOR_E2E_TERM");
  // A variable that is set but empty counts as unset.
  return runs != nullptr && runs[0] != '\0' ? runs : "xterm-256color";
}

ExecArray environment(const SessionOptions& options, const std::filesystem::path& home) {
  std::vector<std::string> variables = {"TERM=" + terminalType(options),
                                        "LANG=" + options.locale,
                                        "LC_ALL=" + options.locale,
                                        "HOME=" + home.string(),
                                        "XDG_STATE_HOME=" + stateHome().string(),
                                        "PATH=/usr/local/bin:/usr/bin:/bin"};
  for (const char* name : SanitizerVariables) {
    if (const char* value = std::getenv(name)) variables.push_back(std::string(name) + "=" + value);
  }
  // Nothing is merged here: an option that repeats a name such as TERM adds a second entry after
  // the fixed one.
  variables.insert(variables.end(), options.environment.begin(), options.environment.end());
  return ExecArray(std::move(variables));
}

void resetSignalsInChild(const SessionOptions& options) {
  // The loop covers every number; the calls for SIGKILL and SIGSTOP fail without effect, as their
  // handling cannot be changed.
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) signal(signalNumber, SIG_DFL);
  for (int signalNumber : options.ignoredSignals) signal(signalNumber, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signalNumber : options.blockedSignals) sigaddset(&blocked, signalNumber);
  // SIG_SETMASK replaces the whole inherited mask. It comes after the dispositions, so a signal
  // released here already meets its final handling.
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  // The signal tests end the program by crash signals many times over: no core files.
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // Zero is a real limit that forbids any growth of a file; only negative values leave the
  // inherited limit alone.
  if (options.fileSizeLimit >= 0) {
    rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                 static_cast<rlim_t>(options.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
}

namespace {
constexpr const char* Setpriv = "/usr/bin/setpriv";
}  // namespace

bool canRunUnprivileged() {
  return geteuid() != 0 || access(Setpriv, X_OK) == 0;
}

SessionOptions unprivileged(SessionOptions options) {
  if (geteuid() != 0) return options;
  // The old program becomes an argument before it is overwritten below: "/bin/ed" with "x" turns
  // into setpriv with the three switches, "/bin/ed" and "x".
  std::vector<std::string> arguments = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                        options.program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  options.arguments = std::move(arguments);
  options.program = Setpriv;
  return options;
}

}  // namespace e2e

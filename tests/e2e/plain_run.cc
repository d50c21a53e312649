#include "e2e/plain_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

namespace e2e {

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe makePipe() {
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
  return {ends[0], ends[1]};
}

void closeEnd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The input goes into the pipe before the child exists (it must fit the pipe's buffer), so
// that a child which never reads it cannot make this process die of SIGPIPE.
bool fillInput(Pipe& input, const std::string& text) {
  ssize_t written = text.empty() ? 0 : write(input.write, text.data(), text.size());
  closeEnd(input.write);
  return written == static_cast<ssize_t>(text.size());
}

[[noreturn]] void runChild(Pipe& input, Pipe& out, Pipe& err, const std::string& directory,
                           ExecArray& arguments, ExecArray& variables) {
  if (dup2(input.read, STDIN_FILENO) < 0 || dup2(out.write, STDOUT_FILENO) < 0 ||
      dup2(err.write, STDERR_FILENO) < 0 || chdir(directory.c_str()) != 0) {
    _exit(126);
  }
  resetSignalsInChild();
  // A session of its own has no controlling terminal, whatever terminal runs the tests.
  setsid();
  execve(arguments.data()[0], arguments.data(), variables.data());
  _exit(127);
}

// Reads what one pipe has; closes it at its end.
void readSome(int& fd, std::string& into) {
  char bytes[4096];
  ssize_t count = read(fd, bytes, sizeof bytes);
  if (count > 0) {
    into.append(bytes, static_cast<std::size_t>(count));
  } else if (count == 0 || errno != EINTR) {
    closeEnd(fd);
  }
}

// Reads both pipes until both have ended or the deadline passes.
void collect(int out, int err, PlainRunResult& result, Clock::time_point deadline) {
  while ((out >= 0 || err >= 0) && Clock::now() < deadline) {
    std::array<pollfd, 2> watched = {{{out, POLLIN, 0}, {err, POLLIN, 0}}};
    auto left = std::chrono::ceil<Milliseconds>(deadline - Clock::now());
    if (poll(watched.data(), watched.size(), static_cast<int>(left.count())) <= 0) continue;
    if (watched[0].revents != 0) readSome(out, result.out);
    if (watched[1].revents != 0) readSome(err, result.err);
  }
  closeEnd(out);
  closeEnd(err);
}

ExitStatus waitForEnd(pid_t pid, Clock::time_point deadline) {
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) return ExitStatus::fromWaitStatus(status);
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(Milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return {};
}

}  // namespace

PlainRunResult runWithoutTerminal(const SessionOptions& options, const std::string& input,
                                  Milliseconds timeout) {
  PlainRunResult result;
  TempDirectory directory;
  Pipe in = makePipe(), out = makePipe(), err = makePipe();
  if (directory.path().empty() || in.read < 0 || out.read < 0 || err.read < 0) return result;
  if (!fillInput(in, input)) return result;
  ExecArray arguments = commandLine(options);
  ExecArray variables = environment(options, directory.path());
  std::string path = directory.path().string();
  Clock::time_point deadline = Clock::now() + timeout;
  pid_t pid = fork();
  if (pid == 0) runChild(in, out, err, path, arguments, variables);
  closeEnd(in.read);
  closeEnd(out.write);
  closeEnd(err.write);
  collect(out.read, err.read, result, deadline);
  if (pid > 0) result.status = waitForEnd(pid, deadline);
  return result;
}

}  // namespace e2e

#include "bench/flood.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "bench/game.h"
#include "bench/measure.h"

namespace bench {

namespace {

constexpr std::string_view PasteStart = "\x1b[200~";
constexpr std::string_view PasteEnd = "\x1b[201~";
constexpr int ExitWaitMilliseconds = 10000;
constexpr int StallMilliseconds = 10000;

// A megabyte of pasted lines: letters, digits, spaces and a carriage return, as a terminal sends
// pasted text.
std::string pastedMegabyte() {
  const std::string line = "OBPZ 17 Panzerfaust 60 range 90 armour 13 cost 1.25 x\r";
  std::string bytes;
  while (bytes.size() + line.size() <= (1U << 20)) bytes += line;
  bytes.append((1U << 20) - bytes.size(), 'y');
  return bytes;
}

double millisecondsSince(e2e::Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(e2e::Clock::now() - start).count();
}

// Writes all the bytes, waiting in poll whenever the terminal's buffer is full, so that the
// editor's reads alone set the pace; false on an error or a wait of StallMilliseconds.
bool writeAll(int master, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(master, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd watched{master, POLLOUT, 0};
    if (poll(&watched, 1, StallMilliseconds) == 0) return false;
  }
  return true;
}

// Writes a paste of FloodBytes and then `last`; gives the time the last byte was written. The
// editor shows nothing for a paste on the weapon screen, so its output needs no reading meanwhile.
std::optional<e2e::Clock::time_point> flood(e2e::PtyTerminal& terminal, const std::string& last) {
  static const std::string megabyte = pastedMegabyte();
  int master = terminal.masterDescriptor();
  if (!writeAll(master, PasteStart)) return std::nullopt;
  for (long long sent = 0; sent < FloodBytes; sent += static_cast<long long>(megabyte.size())) {
    if (!writeAll(master, megabyte)) return std::nullopt;
  }
  if (!writeAll(master, std::string(PasteEnd) + last)) return std::nullopt;
  return e2e::Clock::now();
}

// Waits, without reaping it, until the process has ended; false after the time-out.
bool waitEnded(pid_t pid) {
  int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return false;
  pollfd watched{handle, POLLIN, 0};
  bool ended = poll(&watched, 1, ExitWaitMilliseconds) == 1;
  close(handle);
  return ended;
}

}  // namespace

std::optional<FloodFigures> measureFlood(const std::string& editor) {
  std::fprintf(stderr, "editor_bench: a flood of 50 MB, the editor alone\n");
  e2e::PtyTerminal terminal(programOptions(editor));
  if (!startOnWeaponScreen(terminal, NationSize::Small)) return std::nullopt;
  FloodFigures figures;
  figures.restKilobytes = readMemory(terminal.pid()).peakKilobytes;
  e2e::Clock::time_point start = e2e::Clock::now();
  std::optional<e2e::Clock::time_point> last = flood(terminal, "n");
  if (!last || !terminal.waitFor([&] { return showsWeapon(terminal, 2); })) return std::nullopt;
  figures.nMilliseconds = millisecondsSince(*last);
  double seconds = std::chrono::duration<double>(e2e::Clock::now() - start).count();
  figures.megabytesPerSecond = static_cast<double>(FloodBytes >> 20) / seconds;
  figures.peakKilobytes = readMemory(terminal.pid()).peakKilobytes;
  if (!terminal.waitSettled(QuietGap)) return std::nullopt;
  last = flood(terminal, "q");
  if (!last || !waitEnded(terminal.pid())) return std::nullopt;
  figures.qMilliseconds = millisecondsSince(*last);
  if (terminal.waitExit() != e2e::ExitStatus::exited(0)) return std::nullopt;
  return figures;
}

}  // namespace bench

// Makes the file operations on the nation files fail on demand, so that the editor can be tested
// as it is built. Preloaded into the editor (LD_PRELOAD), it stands in for open (openat2 made
// through syscall included), pread, pwrite, fstat, fdatasync, fsync and close; calls on any other
// file go straight through to the C library. A write the system syncs by itself (pwritev2 with
// RWF_DSYNC, as the nation files are written) counts as a pwrite and then an fdatasync, each with
// its faults.
//
// WEAPON_FAULTS holds comma-separated rules; FILE is a nation file name, or * for all five:
//   FILE:open=E, FILE:pread=E, FILE:pwrite=E, FILE:fstat=E, FILE:fdatasync=E, FILE:close=E
//       every such call on the file fails with the errno E (EACCES, EIO, ENOSPC ...); a close
//       that fails has still closed the file, as on Linux; an fstat is one on the open file
//   FILE:pwrite=short    each opened file has room for half the bytes of its first write (rounded
//                        down); the rest of that write, and every later one, fails with ENOSPC
//   FILE:pwrite=partial  every write takes one byte and says so; the caller must go on
//   FILE:eintr=N         every open, pread and pwrite is interrupted (EINTR) N times before it
//                        goes through; every close reports EINTR after it has closed the file
//   FILE:signal=S        the process gets the signal S (TERM, HUP, INT, QUIT, PIPE, USR1, USR2,
//                        ALRM, VTALRM, PROF, XCPU, STKFLT, PWR, or any by its number) from a
//                        child of its own, as from another program, just before each pwrite on
//                        the file, which then goes on
//   FILE:delay=MS        each pwrite on the file waits MS milliseconds before it goes on, as on
//                        a slow disk, so that another program meets the locks held
//   kill=N               the process kills itself with SIGKILL when it is about to carry out
//                        its N-th open, pwrite, fdatasync or close of a nation file, or fsync of
//                        any file (the change journal's)
//   fsync=E              every fsync (of the change journal: the nation files are synced by
//                        fdatasync) fails with the errno E after it has been carried out
// WEAPON_FAULTS_LOG names a file that gets one line ("OBBR open EACCES") per fault injected.
// A rule that cannot be read ends the process at once with status 125 and a message.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/nation_file.h"

namespace {

constexpr int NationCount = static_cast<int>(platform::NationFileNames.size());
constexpr const auto& NationNames = platform::NationFileNames;

enum Operation { Open, Pread, Pwrite, Close, Fstat, Fdatasync, OperationCount };
constexpr const char* OperationNames[OperationCount] = {"open",  "pread", "pwrite",
                                                        "close", "fstat", "fdatasync"};

struct SignalName {
  const char* name;
  int value;
};
constexpr SignalName SignalNames[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP},   {"INT", SIGINT},
                                      {"QUIT", SIGQUIT}, {"PIPE", SIGPIPE}, {"USR1", SIGUSR1},
                                      {"USR2", SIGUSR2}, {"ALRM", SIGALRM}, {"VTALRM", SIGVTALRM},
                                      {"PROF", SIGPROF}, {"XCPU", SIGXCPU}, {"STKFLT", SIGSTKFLT},
                                      {"PWR", SIGPWR}};

struct ErrorName {
  const char* name;
  int value;
};
constexpr ErrorName ErrorNames[] = {{"EACCES", EACCES}, {"EPERM", EPERM},   {"EROFS", EROFS},
                                    {"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT},
                                    {"EFBIG", EFBIG},   {"EBUSY", EBUSY},   {"EINTR", EINTR}};

// What goes wrong for one nation file.
struct FileFaults {
  int error[OperationCount] = {};  // the errno every call fails with, or 0
  bool shortWrites = false;
  bool partialWrites = false;
  int signalBeforeWrite = 0;             // sent to the process before each write, or 0
  long delayBeforeWrite = 0;             // milliseconds waited before each write
  int interruptions = 0;                 // EINTRs before each call goes through
  int interrupted[OperationCount] = {};  // EINTRs given so far to the call being retried
};

FileFaults faults[NationCount];
long killAt = 0;
int fsyncError = 0;
long operationsCounted = 0;
int logDescriptor = -1;

// The nation file each descriptor is open on (index + 1, 0 for none), and whether its write has
// already been cut short.
constexpr int TrackedDescriptors = 4096;
unsigned char nationOfDescriptor[TrackedDescriptors];
bool shortTaken[TrackedDescriptors];

[[noreturn]] void refuse(const char* rule) {
  const char* start = "weapon-faults: cannot read the rule '";
  ssize_t ignored = write(STDERR_FILENO, start, strlen(start));
  ignored = write(STDERR_FILENO, rule, strlen(rule));
  ignored = write(STDERR_FILENO, "'\n", 2);
  (void)ignored;
  _exit(125);
}

const char* errorName(int value) {
  for (const ErrorName& error : ErrorNames) {
    if (error.value == value) return error.name;
  }
  return "E?";
}

// Notes an injected fault in the log.
void note(int nation, Operation operation, const char* what) {
  if (logDescriptor < 0) return;
  char line[64];
  int length = snprintf(line, sizeof line, "%s %s %s\n", NationNames[nation],
                        OperationNames[operation], what);
  ssize_t ignored = write(logDescriptor, line, static_cast<std::size_t>(length));
  (void)ignored;
}

// Notes the fault and gives its errno.
int injectError(int nation, Operation operation, int error) {
  note(nation, operation, errorName(error));
  return error;
}

// Whether the pending call of an operation is to be interrupted once more.
bool interruptNow(FileFaults& file, Operation operation) {
  if (file.interrupted[operation] < file.interruptions) {
    ++file.interrupted[operation];
    return true;
  }
  file.interrupted[operation] = 0;
  return false;
}

void countTowardsKill(Operation operation) {
  if (operation == Pread || operation == Fstat) return;
  if (++operationsCounted == killAt) kill(getpid(), SIGKILL);
}

// The errno a call on a nation file is to fail with before it is carried out, or 0.
int injected(int nation, Operation operation) {
  countTowardsKill(operation);
  FileFaults& file = faults[nation];
  if (file.error[operation] != 0) return injectError(nation, operation, file.error[operation]);
  if (operation != Close && operation != Fstat && interruptNow(file, operation)) {
    return injectError(nation, operation, EINTR);
  }
  return 0;
}

int nationOfPath(const char* path) {
  if (path == nullptr) return -1;
  const char* slash = strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  for (int nation = 0; nation < NationCount; ++nation) {
    if (strcmp(name, NationNames[nation]) == 0) return nation;
  }
  return -1;
}

int nationOf(int fd) {
  if (fd < 0 || fd >= TrackedDescriptors) return -1;
  return nationOfDescriptor[fd] - 1;
}

void track(int fd, int nation) {
  if (fd < 0 || fd >= TrackedDescriptors) return;
  nationOfDescriptor[fd] = static_cast<unsigned char>(nation + 1);
  shortTaken[fd] = false;
}

int failWith(int error) {
  errno = error;
  return -1;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// --- Reading WEAPON_FAULTS -----------------------------------------------------------------

int errorOfName(const char* name, const char* rule) {
  for (const ErrorName& error : ErrorNames) {
    if (strcmp(error.name, name) == 0) return error.value;
  }
  refuse(rule);
}

long numberOf(const char* text, const char* rule) {
  char* end = nullptr;
  long value = strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0) refuse(rule);
  return value;
}

int signalOfName(const char* name, const char* rule) {
  for (const SignalName& signal : SignalNames) {
    if (strcmp(signal.name, name) == 0) return signal.value;
  }
  long number = numberOf(name, rule);
  if (number < 1 || number > SIGRTMAX) refuse(rule);
  return static_cast<int>(number);
}

// Sends the signal from another process, and waits until it is sent: it is then pending, and
// taken (or held) as the write's call returns.
void signalFromOutside(int signalNumber) {
  pid_t target = getpid();
  pid_t sender = fork();
  if (sender == 0) {
    kill(target, signalNumber);
    _exit(0);
  }
  if (sender > 0) waitpid(sender, nullptr, 0);
}

Operation operationOfName(const char* name, const char* rule) {
  for (int operation = 0; operation < OperationCount; ++operation) {
    if (strcmp(OperationNames[operation], name) == 0) return static_cast<Operation>(operation);
  }
  refuse(rule);
}

void applyTo(FileFaults& file, const char* what, const char* value, const char* rule) {
  if (strcmp(what, "eintr") == 0) {
    file.interruptions = static_cast<int>(numberOf(value, rule));
  } else if (strcmp(what, "signal") == 0) {
    file.signalBeforeWrite = signalOfName(value, rule);
  } else if (strcmp(what, "delay") == 0) {
    file.delayBeforeWrite = numberOf(value, rule);
  } else if (strcmp(what, "pwrite") == 0 && strcmp(value, "short") == 0) {
    file.shortWrites = true;
  } else if (strcmp(what, "pwrite") == 0 && strcmp(value, "partial") == 0) {
    file.partialWrites = true;
  } else {
    file.error[operationOfName(what, rule)] = errorOfName(value, rule);
  }
}

// One rule, FILE:WHAT=VALUE, kill=N or fsync=E, taken apart in place.
void readRule(char* rule, const char* whole) {
  char* equals = strchr(rule, '=');
  if (equals == nullptr) refuse(whole);
  *equals = '\0';
  if (strcmp(rule, "kill") == 0) {
    killAt = numberOf(equals + 1, whole);
    return;
  }
  if (strcmp(rule, "fsync") == 0) {
    fsyncError = errorOfName(equals + 1, whole);
    return;
  }
  char* colon = strchr(rule, ':');
  if (colon == nullptr) refuse(whole);
  *colon = '\0';
  bool all = strcmp(rule, "*") == 0;
  int nation = all ? -1 : nationOfPath(rule);
  if (!all && nation < 0) refuse(whole);
  for (int each = 0; each < NationCount; ++each) {
    if (all || each == nation) applyTo(faults[each], colon + 1, equals + 1, whole);
  }
}

__attribute__((constructor)) void readFaults() {
  static char rules[4096];
  static char whole[sizeof rules];
  const char* text = getenv("WEAPON_FAULTS");
  if (text == nullptr || strlen(text) >= sizeof rules) return;
  strcpy(rules, text);
  char* save = nullptr;
  for (char* rule = strtok_r(rules, ",", &save); rule; rule = strtok_r(nullptr, ",", &save)) {
    strcpy(whole, rule);
    readRule(rule, whole);
  }
  if (const char* log = getenv("WEAPON_FAULTS_LOG")) {
    logDescriptor = next<int (*)(const char*, int, ...)>("open")(
        log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }
}

// --- The operations ------------------------------------------------------------------------

mode_t modeOf(int flags, va_list arguments) {
  bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return creates ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

using OpenAtFunction = int (*)(int, const char*, int, ...);

int openTracked(OpenAtFunction real, int directory, const char* path, int flags, mode_t mode) {
  int nation = nationOfPath(path);
  if (nation < 0) return real(directory, path, flags, mode);
  if (int error = injected(nation, Open)) return failWith(error);
  int fd = real(directory, path, flags, mode);
  track(fd, nation);
  return fd;
}

template <typename Count, typename Call>
ssize_t transfer(int fd, Operation operation, Count count, Call call) {
  int nation = nationOf(fd);
  if (nation < 0) return call(count);
  if (int error = injected(nation, operation)) return failWith(error);
  if (operation != Pwrite) return call(count);
  FileFaults& file = faults[nation];
  if (file.delayBeforeWrite != 0) {
    timespec wait{file.delayBeforeWrite / 1000, file.delayBeforeWrite % 1000 * 1000000};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
  }
  if (file.signalBeforeWrite != 0) {
    note(nation, operation, "signal");
    signalFromOutside(file.signalBeforeWrite);
  }
  if (file.partialWrites && count > 1) {
    note(nation, operation, "partial");
    return call(Count{1});
  }
  if (!file.shortWrites) return call(count);
  bool first = !shortTaken[fd];
  shortTaken[fd] = true;
  if (!first || count / 2 == 0) return failWith(injectError(nation, operation, ENOSPC));
  note(nation, operation, "short");
  return call(count / 2);
}

// The error injected into an fstat of the descriptor, 0 for none or one of no nation file.
int fstatFault(int fd) {
  int nation = nationOf(fd);
  return nation < 0 ? 0 : injected(nation, Fstat);
}

}  // namespace

extern "C" {

int openat(int directory, const char* path, int flags, ...) {
  static auto real = next<OpenAtFunction>("openat");
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openTracked(real, directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
  static auto real = next<OpenAtFunction>("openat64");
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openTracked(real, directory, path, flags, mode);
}

int open(const char* path, int flags, ...) {
  static auto real = next<OpenAtFunction>("openat");
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openTracked(real, AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  static auto real = next<OpenAtFunction>("openat64");
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openTracked(real, AT_FDCWD, path, flags, mode);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  static auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  return transfer(fd, Pread, count, [&](size_t n) { return real(fd, buffer, n, offset); });
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  static auto real = next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  return transfer(fd, Pread, count, [&](size_t n) { return real(fd, buffer, n, offset); });
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return transfer(fd, Pwrite, count, [&](size_t n) { return real(fd, buffer, n, offset); });
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset) {
  static auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  return transfer(fd, Pwrite, count, [&](size_t n) { return real(fd, buffer, n, offset); });
}

int fstat(int fd, struct stat* info) {
  static auto real = next<int (*)(int, struct stat*)>("fstat");
  if (int error = fstatFault(fd)) return failWith(error);
  return real(fd, info);
}

int fstat64(int fd, struct stat64* info) {
  static auto real = next<int (*)(int, struct stat64*)>("fstat64");
  if (int error = fstatFault(fd)) return failWith(error);
  return real(fd, info);
}

// openat2 has no C library function: it is made through syscall, looked at here.
long syscall(long number, ...) {
  static auto real = next<long (*)(long, ...)>("syscall");
  va_list arguments;
  va_start(arguments, number);
  long argument[6];
  for (long& each : argument) each = va_arg(arguments, long);
  va_end(arguments);
  auto forward = [&] {
    return real(number, argument[0], argument[1], argument[2], argument[3], argument[4],
                argument[5]);
  };
#ifdef SYS_openat2
  if (number == SYS_openat2) {
    int nation = nationOfPath(reinterpret_cast<const char*>(argument[1]));
    if (nation < 0) return forward();
    if (int error = injected(nation, Open)) return failWith(error);
    long fd = forward();
    track(static_cast<int>(fd), nation);
    return fd;
  }
#endif
  return forward();
}

using WritevFunction = ssize_t (*)(int, const iovec*, int, off_t, int);

// The write of one part as a pwrite with its faults, then, when the flags ask for it, the sync
// as an fdatasync with its faults.
ssize_t durableWrite(WritevFunction real, int fd, const iovec* parts, int count, off_t offset,
                     int flags) {
  if (nationOf(fd) < 0 || count != 1) return real(fd, parts, count, offset, flags);
  int plainFlags = flags & ~RWF_DSYNC;
  ssize_t written = transfer(fd, Pwrite, parts[0].iov_len, [&](size_t n) {
    iovec part{parts[0].iov_base, n};
    return real(fd, &part, 1, offset, plainFlags);
  });
  if (written <= 0 || (flags & RWF_DSYNC) == 0) return written;
  if (fdatasync(fd) != 0) return -1;
  return written;
}

ssize_t pwritev2(int fd, const iovec* parts, int count, off_t offset, int flags) {
  static auto real = next<WritevFunction>("pwritev2");
  return durableWrite(real, fd, parts, count, offset, flags);
}

ssize_t pwritev64v2(int fd, const iovec* parts, int count, off64_t offset, int flags) {
  static auto real = next<WritevFunction>("pwritev64v2");
  return durableWrite(real, fd, parts, count, offset, flags);
}

int fdatasync(int fd) {
  static auto real = next<int (*)(int)>("fdatasync");
  int nation = nationOf(fd);
  if (nation < 0) return real(fd);
  if (int error = injected(nation, Fdatasync)) return failWith(error);
  return real(fd);
}

int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  if (++operationsCounted == killAt) kill(getpid(), SIGKILL);
  int result = real(fd);
  return fsyncError != 0 ? failWith(fsyncError) : result;
}

int close(int fd) {
  static auto real = next<int (*)(int)>("close");
  int nation = nationOf(fd);
  if (nation < 0) return real(fd);
  nationOfDescriptor[fd] = 0;
  int error = injected(nation, Close);
  int result = real(fd);
  if (error == 0 && faults[nation].interruptions > 0) error = injectError(nation, Close, EINTR);
  return error != 0 ? failWith(error) : result;
}

}  // extern "C"

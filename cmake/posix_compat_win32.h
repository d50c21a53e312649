#pragma once

// Included before every source of the Windows build: the few POSIX names that the shared code
// uses and the Windows C library lacks, given values that do nothing there.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <time.h>

// Windows handles are not inherited unless asked for, so close-on-exec is the default already.
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

// The signals that end a POSIX program; Windows raises none of them, so holding them does
// nothing. Their numbers are Linux's, distinct from the few Windows knows.
#ifndef SIGHUP
#define SIGHUP 1
#define SIGQUIT 3
#define SIGUSR1 10
#define SIGUSR2 12
#define SIGPIPE 13
#define SIGALRM 14
#define SIGSTKFLT 16
#define SIGXCPU 24
#define SIGVTALRM 26
#define SIGPROF 27
#define SIGPWR 30
#endif

#if !defined(_POSIX) && !defined(WEAPON_EDITOR_SIGSET_T)
#define WEAPON_EDITOR_SIGSET_T
typedef _sigset_t sigset_t;
#endif

// The thread-safe time conversion and the environment calls, by their Windows names.
inline struct tm* gmtime_r(const time_t* time, struct tm* parts) {
  return gmtime_s(parts, time) == 0 ? parts : nullptr;
}
inline int setenv(const char* name, const char* value, int) {
  return _putenv_s(name, value);
}
inline int unsetenv(const char* name) {
  return _putenv_s(name, "");
}

// The tests' temporary directories (tests/windows/mkdtemp_win32.cc).
extern "C" char* mkdtemp(char* pattern);

// mkdtemp for the tests' temporary game directories on Windows, whose C library lacks it:
// replaces the trailing XXXXXX of the pattern and makes the directory, trying again while the
// name is taken.
#include <direct.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <random>

extern "C" char* mkdtemp(char* pattern) {
  std::size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = length - 6; i < length; ++i) {
      pattern[i] = Letters[random() % (sizeof Letters - 1)];
    }
    if (_mkdir(pattern) == 0) return pattern;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

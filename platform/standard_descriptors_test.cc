#include "platform/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Whether a descriptor is open on /dev/null.
bool onDevNull(int fd) {
  struct stat opened {
  }, null{};
  return fstat(fd, &opened) == 0 && stat("/dev/null", &null) == 0 &&
         opened.st_rdev == null.st_rdev && S_ISCHR(opened.st_mode);
}

// In a child, so that the test's own descriptors stay as they are: closes standard output and
// error, lets the function open them again, and tells by its status whether both are /dev/null,
// a write to them fails as to a closed one, and a file opened then gets a number above them.
TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNull) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(1);
    close(2);
    openMissingStandardDescriptors();
    int next = open("/dev/null", O_RDONLY);
    bool writeFails = write(1, "x", 1) < 0 && errno == EBADF;
    _exit(onDevNull(1) && onDevNull(2) && next > 2 && writeFails ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(StandardDescriptors, OpenOnesAreLeftAsTheyAre) {
  struct stat before {
  }, after{};
  ASSERT_EQ(fstat(2, &before), 0);
  openMissingStandardDescriptors();
  ASSERT_EQ(fstat(2, &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
}

}  // namespace
}  // namespace platform

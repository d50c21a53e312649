// On Windows a missing standard stream is opened on NUL, and every standard stream is made
// binary, so that output bytes are the same as on Linux (no CR put before each line feed).
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/standard_descriptors.h"

namespace platform {

void openMissingStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (_get_osfhandle(fd) == -1) {
      int opened = _open("NUL", _O_RDONLY | _O_BINARY);
      if (opened >= 0 && opened != fd) {
        _dup2(opened, fd);
        _close(opened);
      }
    }
    _setmode(fd, _O_BINARY);
  }
}

}  // namespace platform

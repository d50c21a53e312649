/*
 * Lets Windows files be held as C library descriptors while the work is done on the handles
 * beneath. Failures come back as errno values in a FileError, except in finalPathOf, which gives
 * an empty path.
 */
#include "platform/file_handle_win32.h"

#include <io.h>

#include <algorithm>
#include <cerrno>

#include "platform/wide_path_win32.h"

namespace platform {

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

FileResult<int> descriptorOf(HANDLE handle) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd >= 0) return fd;
  // No descriptor took the handle over, so it would leak if it were not closed here.
  CloseHandle(handle);
  return FileError::system(EMFILE);
}

FileStatus closeDescriptor(int& fd) {
  if (fd < 0) return {};
  // The caller's fd is -1 before the result is known, so a failed close is not tried again on a
  // number that may have been reused.
  if (_close(std::exchange(fd, -1)) != 0) return FileError::system(errno != 0 ? errno : EIO);
  return {};
}

FileError lastWindowsError() {
  return FileError::system(errnoOfWindowsError(GetLastError()));
}

FileResult<std::size_t> readAtOffset(HANDLE handle, std::int64_t offset,
                                     std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    auto at = static_cast<std::uint64_t>(offset) + done;
    OVERLAPPED position{};
    // The offset is split into halves: 0x100000005 gives OffsetHigh 1 and Offset 5.
    position.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD count = 0;
    // At most 1 MiB a call, which keeps the size within a DWORD.
    auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - done, 1 << 20));
    if (!ReadFile(handle, buffer.data() + done, wanted, &count, &position)) {
      // A read that starts at the end fails with this error when a position is given; it ends the
      // loop like a count of 0.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return lastWindowsError();
    }
    if (count == 0) break;
    done += count;
  }
  return done;
}

FileStatus flushed(HANDLE handle) {
  if (!FlushFileBuffers(handle)) return lastWindowsError();
  return {};
}

std::wstring finalPathOf(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                           FILE_NAME_NORMALIZED);
  // When the buffer is too small, the length returned includes the terminating null; on success it
  // leaves it out.
  if (length >= path.size()) {
    path.resize(length);
    length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                       FILE_NAME_NORMALIZED);
  }
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return path;
}

}  // namespace platform

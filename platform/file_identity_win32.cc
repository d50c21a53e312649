// On Windows the C library's inode number is always 0: the identity is the volume's serial
// number and the file's index on it.
#include <windows.h>

#include "platform/file_identity.h"
#include "platform/wide_path_win32.h"

namespace platform {

FileIdentity fileIdentityOf(const std::string& path) {
  // Opened for no access at all: the identity can be read even while another program has the
  // file open without sharing it.
  HANDLE handle =
      CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  bool looked = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (!looked) return {};
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace platform

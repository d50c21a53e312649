/*
 * Converts names between UTF-8 and UTF-16 for the wide Windows calls, and turns Windows error
 * codes into errno values. Both conversions call the system twice, first to measure and then to
 * fill a string of that size.
 */
#include "platform/wide_path_win32.h"

#include <windows.h>

#include <cerrno>

namespace platform {

std::wstring widePath(const std::string& path) {
  // The system call reports a source length of 0 as an error, so an empty path is answered here.
  if (path.empty()) return {};
  // An output size of 0 asks for the length needed. As the source length is given, no terminating
  // zero is counted.
  int length =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  return wide;
}

std::string narrowPath(const std::wstring& name) {
  if (name.empty()) return {};
  int length = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr,
                                   0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), narrow.data(), length,
                      nullptr, nullptr);
  return narrow;
}

char asciiLower(char byte) {
  // Compares byte values, not the locale, so the bytes of multibyte UTF-8 characters pass through
  // unchanged.
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

int errnoOfWindowsError(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    // Another program opened the file without sharing it: the game, or an editor.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

}  // namespace platform

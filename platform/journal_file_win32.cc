// The change journal on Windows, kept under %LOCALAPPDATA%\weapon-editor: every append goes to
// the end of the file through a handle that may only append (FILE_APPEND_DATA), whoever else
// wrote meanwhile; a cut-down journal is written through a second handle on the same file that
// may also shorten it. Paths handed to the shared code use forward slashes, which Windows takes.
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_handle_win32.h"
#include "platform/nation_file.h"
#include "platform/wide_path_win32.h"

namespace platform {

namespace {

std::string withForwardSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool isAbsolute(const std::string& path) {
  bool drive = path.size() >= 3 && path[1] == ':' && path[2] == '/';
  return drive || path.starts_with("//");
}

// Makes every folder of the path that is missing (after its drive or share).
FileStatus makeFolders(const std::string& path) {
  std::size_t first = path.starts_with("//") ? path.find('/', path.find('/', 2) + 1) : 2;
  if (first == std::string::npos) return {};
  for (std::size_t slash = path.find('/', first + 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::wstring folder = widePath(path.substr(0, slash));
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return lastWindowsError();
    }
  }
  return {};
}

constexpr DWORD JournalSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

FileResult<JournalFile> JournalFile::open(const std::string& given, bool create) {
  std::string path = withForwardSlashes(given);
  if (create) {
    if (FileStatus made = makeFolders(path); !made) return made.error();
  }
  HANDLE handle =
      CreateFileW(widePath(path).c_str(), GENERIC_READ | FILE_APPEND_DATA, JournalSharing, nullptr,
                  create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return FileError{FileErrorKind::Missing, 0};
    }
    return FileError::system(errnoOfWindowsError(error));
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return FileError{FileErrorKind::NotRegular, 0};
  }
  FileResult<int> fd = descriptorOf(handle);
  if (!fd) return fd.error();
  return JournalFile(*fd, FileIdentity{});
}

FileResult<std::vector<std::uint8_t>> JournalFile::readAll() const {
  FileResult<std::int64_t> length = size();
  if (!length) return length.error();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*length));
  FileResult<std::size_t> done = readAtOffset(handleOf(fd_), 0, bytes);
  if (!done) return done.error();
  bytes.resize(*done);
  return bytes;
}

FileResult<std::int64_t> JournalFile::size() const {
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(handleOf(fd_), &length)) return lastWindowsError();
  return static_cast<std::int64_t>(length.QuadPart);
}

FileStatus JournalFile::append(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD count = 0;
    auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (!WriteFile(handleOf(fd_), bytes.data() + done, wanted, &count, nullptr)) {
      return lastWindowsError();
    }
    if (count == 0) return FileError::system(EIO);
    done += count;
  }
  return {};
}

FileStatus JournalFile::sync() const {
  return flushed(handleOf(fd_));
}

FileStatus JournalFile::replaceWith(std::span<const std::uint8_t> bytes) {
  // The appending handle may not shorten the file: a second one on the same file may.
  HANDLE writer = ReOpenFile(handleOf(fd_), GENERIC_WRITE, JournalSharing, 0);
  if (writer == INVALID_HANDLE_VALUE) return lastWindowsError();
  FILE_END_OF_FILE_INFO empty{};
  bool emptied = SetFileInformationByHandle(writer, FileEndOfFileInfo, &empty, sizeof empty);
  FileError error = lastWindowsError();
  CloseHandle(writer);
  if (!emptied) return error;
  if (FileStatus written = append(bytes); !written) return written;
  return sync();
}

// The journal is opened without FILE_SHARE_DELETE: while it is open no other program can remove
// it, rename it or put another file in its place.
bool JournalFile::isAt(const std::string&) const {
  return true;
}

FileStatus JournalFile::close() {
  return closeDescriptor(fd_);
}

std::string journalFolder() {
  const char* local = getenv("LOCALAPPDATA");
  if (local == nullptr || !isAbsolute(withForwardSlashes(local))) return "";
  // The full form, with no "." or ".." left, so that it compares with the game's own path.
  std::wstring given = widePath(local);
  std::wstring full(MAX_PATH, L'\0');
  DWORD length =
      GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return "";
  full.resize(length);
  std::string folder = withForwardSlashes(narrowPath(full));
  if (folder.back() == '/') folder.pop_back();
  return folder + "/weapon-editor";
}

FileResult<std::string> workingDirectory() {
  HANDLE folder = CreateFileW(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return lastWindowsError();
  std::wstring path = finalPathOf(folder);
  FileError error = lastWindowsError();
  CloseHandle(folder);
  if (path.empty()) return error;
  // The system gives the long form, \\?\C:\... or \\?\UNC\server\share\...
  std::string resolved = withForwardSlashes(narrowPath(path));
  if (resolved.starts_with("//?/UNC/")) {
    resolved = "//" + resolved.substr(8);
  } else if (resolved.starts_with("//?/")) {
    resolved = resolved.substr(4);
  }
  if (resolved.size() > 3 && resolved.back() == '/') resolved.pop_back();
  return resolved;
}

// The words of the POSIX build for the errors this layer gives, so that both builds say the
// same; a sharing violation (EBUSY) is another program holding the file.
std::string systemMessage(int code) {
  switch (code) {
    case EBUSY:
      return "The file is in use by another program";
    case ENOENT:
      return "No such file or directory";
    case EACCES:
      return "Permission denied";
    case EBADF:
      return "Bad file descriptor";
    case EISDIR:
      return "Is a directory";
    case ENOSPC:
      return "No space left on device";
    case EMFILE:
      return "Too many open files";
    case ENOMEM:
      return "Cannot allocate memory";
    case EFBIG:
      return "File too large";
    case EIO:
      return "Input/output error";
    default:
      break;
  }
  char text[128] = {};
  strerror_s(text, sizeof text, code);
  return text;
}

// Windows has no file size signal: a write past a limit fails with an error already.
void ignoreFileSizeSignal() {}

}  // namespace platform

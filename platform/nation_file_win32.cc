// The file layer on Windows: the nation files opened with CreateFileW, never created or
// truncated, shared for reading and writing with the game; positioned reads and writes with an
// OVERLAPPED offset; the lock a byte range past the end of the table. The file is kept as a C
// library descriptor over its handle, as the class holds a descriptor.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/nation_file.h"
#include "platform/wide_path_win32.h"

namespace platform {

namespace {

// The lock covers one byte far past any table, so that the game can still read and write the
// table's own bytes while an edit holds the lock (Windows locks are mandatory for their bytes).
constexpr DWORD LockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD LockLength = 1;

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool isRegularAttributes(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool isRegular(const std::string& path) {
  return isRegularAttributes(GetFileAttributesW(widePath(path).c_str()));
}

// The entries of a directory whose names equal the base name without regard to (ASCII) case,
// other than the name itself: the regular files sorted, and the first of the others.
void entriesMatching(const std::string& directory, const std::string& base,
                     NationFileMatch& match) {
  WIN32_FIND_DATAW entry{};
  HANDLE search = FindFirstFileExW(widePath(directory + "*").c_str(), FindExInfoBasic, &entry,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = narrowPath(entry.cFileName);
    if (name == base || name.size() != base.size() ||
        !std::equal(name.begin(), name.end(), base.begin(),
                    [](char a, char b) { return asciiLower(a) == asciiLower(b); })) {
      continue;
    }
    std::string path = directory + name;
    if (isRegularAttributes(entry.dwFileAttributes)) {
      match.candidates.push_back(path);
    } else if (match.irregular.empty()) {
      match.irregular = path;
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(match.candidates.begin(), match.candidates.end());
}

OVERLAPPED at(std::int64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

}  // namespace

NationFileMatch findNationFile(const std::string& name) {
  DWORD attributes = GetFileAttributesW(widePath(name).c_str());
  if (isRegularAttributes(attributes)) return {name, {}, ""};
  DWORD error = GetLastError();
  bool there = attributes != INVALID_FILE_ATTRIBUTES;
  // A name that cannot be looked at is opened all the same, so that the open tells why.
  if (!there && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
    return {name, {}, ""};
  }
  std::size_t slash = name.find_last_of("/\\");
  std::string directory = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  NationFileMatch match;
  entriesMatching(directory, name.substr(directory.size()), match);
  if (there) match.irregular = name;
  if (match.candidates.size() == 1) match.path = match.candidates.front();
  if (match.candidates.size() < 2) match.candidates.clear();
  if (!match.path.empty()) match.irregular.clear();
  return match;
}

std::optional<NationFile> NationFile::openExisting(const std::string& name) {
  return openRegular(name, GENERIC_READ | GENERIC_WRITE);
}

std::optional<NationFile> NationFile::openExistingForReading(const std::string& name) {
  return openRegular(name, GENERIC_READ);
}

std::optional<NationFile> NationFile::openRegular(const std::string& given, int accessMode) {
  NationFileMatch match = findNationFile(given);
  if (match.path.empty()) {
    errno = match.irregular.empty() ? ENOENT : EISDIR;
    return std::nullopt;
  }
  auto access = static_cast<DWORD>(accessMode);
  std::wstring path = widePath(match.path);
  // A read-only file has been protected on purpose: it is not written, as on Linux.
  DWORD attributes = GetFileAttributesW(path.c_str());
  if ((access & GENERIC_WRITE) != 0 && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    errno = EACCES;
    return std::nullopt;
  }
  HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errnoOfWindowsError(GetLastError());
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info) || GetFileType(handle) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(handle);
    errno = EISDIR;
    return std::nullopt;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
    return std::nullopt;
  }
  std::int64_t size = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return NationFile(fd, size);
}

NationFile& NationFile::operator=(NationFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
  }
  return *this;
}

std::size_t NationFile::readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const {
  std::size_t done = 0;
  while (done < buffer.size()) {
    OVERLAPPED position = at(offset + static_cast<std::int64_t>(done));
    DWORD count = 0;
    auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - done, 1 << 20));
    if (!ReadFile(handleOf(fd_), buffer.data() + done, wanted, &count, &position) || count == 0) {
      break;
    }
    done += count;
  }
  return done;
}

bool NationFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED position = at(offset + static_cast<std::int64_t>(done));
    DWORD count = 0;
    auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (!WriteFile(handleOf(fd_), bytes.data() + done, wanted, &count, &position)) {
      // A handle opened for reading only refuses with "access denied"; POSIX says EBADF.
      DWORD error = GetLastError();
      errno = error == ERROR_ACCESS_DENIED ? EBADF : errnoOfWindowsError(error);
      return false;
    }
    if (count == 0) {
      errno = EIO;
      return false;
    }
    done += count;
  }
  return true;
}

bool NationFile::lockExclusive() const {
  return lockWith(LOCKFILE_EXCLUSIVE_LOCK);
}

bool NationFile::tryLockExclusive() const {
  return lockWith(LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY);
}

bool NationFile::lockWith(int operation) const {
  OVERLAPPED range{};
  range.OffsetHigh = LockOffsetHigh;
  if (LockFileEx(handleOf(fd_), static_cast<DWORD>(operation), 0, LockLength, 0, &range)) {
    return true;
  }
  DWORD error = GetLastError();
  errno = error == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : errnoOfWindowsError(error);
  return false;
}

bool NationFile::close() {
  if (fd_ < 0) return true;
  // Closing the handle ends the lock as well.
  int result = _close(fd_);
  fd_ = -1;
  return result == 0;
}

std::optional<NationFile> NationFileAccess::open(const std::string& name) {
  return NationFile::openExisting(name);
}

std::optional<NationFile> NationFileAccess::openForReading(const std::string& name) {
  return NationFile::openExistingForReading(name);
}

bool NationFileAccess::write(const NationFile& file, std::int32_t offset,
                             std::span<const std::uint8_t> bytes) {
  return file.writeAt(offset, bytes);
}

bool NationFileAccess::close(NationFile& file) {
  return file.close();
}

bool regularFileExists(const std::string& given) {
  std::string name = findNationFile(given).path;
  return !name.empty() && isRegular(name);
}

}  // namespace platform

// The file layer on Windows: the nation files opened with CreateFileW, never created or
// truncated, shared for reading and writing with the game; positioned reads and writes with an
// OVERLAPPED offset; the lock a byte range past the end of the table. A file is kept as a C
// library descriptor over its handle, as the classes hold a descriptor. The change journal and
// what names the game are in journal_file_win32.cc.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_handle_win32.h"
#include "platform/nation_file.h"
#include "platform/wide_path_win32.h"

namespace platform {

namespace {

// The lock covers one byte far past any table, so that the game can still read and write the
// table's own bytes while an edit holds the lock (Windows locks are mandatory for their bytes).
constexpr DWORD LockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD LockLength = 1;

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

// Whether the opened file lies outside the directory of the name it was opened by: a symbolic
// link or junction out of the game directory. Where the system cannot resolve either path, the
// file counts as inside, as nothing shows otherwise.
bool leadsOutside(HANDLE file, const std::string& name) {
  std::size_t slash = name.find_last_of("/\\");
  std::string directory = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  HANDLE folder = CreateFileW(widePath(directory).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  std::wstring inside = finalPathOf(folder);
  CloseHandle(folder);
  std::wstring target = finalPathOf(file);
  if (inside.empty() || target.empty()) return false;
  if (inside.back() != L'\\') inside += L'\\';
  // Windows names do not differ by case.
  return target.size() <= inside.size() ||
         CompareStringOrdinal(target.data(), static_cast<int>(inside.size()), inside.data(),
                              static_cast<int>(inside.size()), TRUE) != CSTR_EQUAL;
}

FileResult<NationFile> refused(HANDLE handle, FileError error) {
  CloseHandle(handle);
  return error;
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
  settleMatch(match, there ? name : "");
  return match;
}

FileResult<NationFile> NationFile::openRegular(const std::string& given, bool forWriting) {
  NationFileMatch match = findNationFile(given);
  if (match.candidates.size() > 1) return FileError{FileErrorKind::Ambiguous, 0};
  if (match.path.empty()) {
    return FileError{match.irregular.empty() ? FileErrorKind::Missing : FileErrorKind::NotRegular,
                     0};
  }
  DWORD access = forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  std::wstring path = widePath(match.path);
  // A read-only file has been protected on purpose: it is not written, as on Linux.
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (forWriting && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return FileError::system(EACCES);
  }
  HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return FileError{FileErrorKind::Missing, 0};
    }
    return FileError::system(errnoOfWindowsError(error));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return refused(handle, lastWindowsError());
  if (GetFileType(handle) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return refused(handle, FileError{FileErrorKind::NotRegular, 0});
  }
  if (leadsOutside(handle, match.path)) {
    return refused(handle, FileError{FileErrorKind::LinkOutside, 0});
  }
  FileResult<int> fd = descriptorOf(handle);
  if (!fd) return fd.error();
  std::int64_t size = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  FileIdentity identity{
      info.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return NationFile(*fd, size, identity);
}

FileResult<std::size_t> NationFile::readAt(std::int64_t offset,
                                           std::span<std::uint8_t> buffer) const {
  return readAtOffset(handleOf(fd_), offset, buffer);
}

FileStatus NationFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED position = at(offset + static_cast<std::int64_t>(done));
    DWORD count = 0;
    auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (!WriteFile(handleOf(fd_), bytes.data() + done, wanted, &count, &position)) {
      // A handle opened for reading only refuses with "access denied"; POSIX says EBADF.
      DWORD error = GetLastError();
      return FileError::system(error == ERROR_ACCESS_DENIED ? EBADF : errnoOfWindowsError(error));
    }
    if (count == 0) return FileError::system(EIO);
    done += count;
  }
  return {};
}

FileStatus NationFile::sync() const {
  return flushed(handleOf(fd_));
}

FileStatus NationFile::writeDurablyAt(std::int64_t offset,
                                      std::span<const std::uint8_t> bytes) const {
  FileStatus written = writeAt(offset, bytes);
  return written ? sync() : written;
}

namespace {

// Locks the byte past the table, waiting or not as the flags say.
bool lockPastTheTable(int fd, DWORD flags) {
  OVERLAPPED range{};
  range.OffsetHigh = LockOffsetHigh;
  return LockFileEx(handleOf(fd), flags, 0, LockLength, 0, &range) != 0;
}

}  // namespace

FileStatus NationFile::lockExclusive() const {
  if (!lockPastTheTable(fd_, LOCKFILE_EXCLUSIVE_LOCK)) return lastWindowsError();
  return {};
}

FileResult<bool> NationFile::tryLockExclusive() const {
  if (lockPastTheTable(fd_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY)) return true;
  DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
  return FileError::system(errnoOfWindowsError(error));
}

FileStatus NationFile::close() {
  // Closing the handle ends the lock as well.
  return closeDescriptor(fd_);
}

bool regularFileExists(const std::string& given) {
  std::string name = findNationFile(given).path;
  return !name.empty() && isRegular(name);
}

}  // namespace platform

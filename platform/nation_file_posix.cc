// Every system call of the file layer, for Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/nation_file.h"

#if defined(__linux__)
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

namespace platform {

namespace {

FileError lastSystemError() {
  return FileError::system(errno != 0 ? errno : EIO);
}

bool isRegular(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The entries of a directory whose names equal the base name without regard to case, other
// than the name itself: the regular files (or links to them) sorted, and the first of the
// others.
void entriesMatching(const std::string& directory, const std::string& base,
                     NationFileMatch& match) {
  DIR* entries = opendir(directory.empty() ? "." : directory.c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = readdir(entries)) {
    if (strcasecmp(entry->d_name, base.c_str()) != 0 || entry->d_name == base) continue;
    std::string path = directory + entry->d_name;
    // The entry's type as the directory gives it; a link, or a file system that gives none, is
    // looked at.
    bool regular = entry->d_type == DT_REG ||
                   ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && isRegular(path));
    if (regular) {
      match.candidates.push_back(path);
    } else if (match.irregular.empty()) {
      match.irregular = path;
    }
  }
  closedir(entries);
  std::sort(match.candidates.begin(), match.candidates.end());
}

// A path split into its directory ("" for the working directory, else ending in '/') and the
// name within it.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

int retried(int (*call)(int, int), int fd, int operation) {
  int result = 0;
  do {
    result = call(fd, operation);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Syncs the file with the call (fsync, fdatasync), again after an interruption.
FileStatus syncedBy(int (*call)(int), int fd) {
  int result = 0;
  do {
    result = call(fd);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return lastSystemError();
  return {};
}

// Whether the link at `path` leads to a file inside `directory`; both with every link resolved.
bool leadsInside(const std::string& directory, const std::string& path) {
  char resolvedDirectory[PATH_MAX];
  char resolvedTarget[PATH_MAX];
  if (realpath(directory.empty() ? "." : directory.c_str(), resolvedDirectory) == nullptr ||
      realpath(path.c_str(), resolvedTarget) == nullptr) {
    return false;
  }
  std::string inside = std::string(resolvedDirectory) + "/";
  return std::string(resolvedTarget).starts_with(inside);
}

// Opens the name without leaving its directory, where the kernel has no openat2: a symbolic link
// is looked at first, and opened only when it resolves to a file inside the directory.
FileResult<int> openInsideChecked(const std::string& path, int flags) {
  auto [directory, base] = splitPath(path);
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && !leadsInside(directory, path)) {
    return FileError{FileErrorKind::LinkOutside, 0};
  }
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return lastSystemError();
  return fd;
}

#if defined(SYS_openat2)
// Opens the name with openat2, which refuses (EXDEV) any path, link or ".." that resolves outside
// its directory; nullopt when the kernel has no openat2 (before Linux 5.6) or a filter forbids it.
std::optional<FileResult<int>> openBeneath(const std::string& path, int flags) {
  static bool unavailable = false;
  if (unavailable) return std::nullopt;
  auto [directory, base] = splitPath(path);
  int directoryFd = AT_FDCWD;
  if (!directory.empty()) {
    directoryFd = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0) return lastSystemError();
  }
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd = -1;
  do {
    fd = syscall(SYS_openat2, directoryFd, base.c_str(), &how, sizeof how);
  } while (fd < 0 && errno == EINTR);
  int error = errno;
  if (directoryFd != AT_FDCWD) ::close(directoryFd);
  if (fd >= 0) return static_cast<int>(fd);
  if (error == ENOSYS || error == EPERM) {
    unavailable = error == ENOSYS;
    return std::nullopt;
  }
  if (error == EXDEV) return FileResult<int>(FileError{FileErrorKind::LinkOutside, 0});
  return FileResult<int>(FileError::system(error));
}
#else
std::optional<FileResult<int>> openBeneath(const std::string&, int) {
  return std::nullopt;
}
#endif

FileResult<int> openInside(const std::string& path, int flags) {
  if (std::optional<FileResult<int>> opened = openBeneath(path, flags)) return *opened;
  return openInsideChecked(path, flags);
}

// Whether the name may have a regular file in another case to be found by the lookup.
bool worthLookingUp(const FileError& error) {
  return error.kind == FileErrorKind::System &&
         (error.code == ENOENT || error.code == EISDIR || error.code == ENXIO);
}

FileError lookupFailure(const NationFileMatch& match, const FileError& first) {
  if (match.candidates.size() > 1) return {FileErrorKind::Ambiguous, 0};
  if (!match.irregular.empty() || (first.code == EISDIR || first.code == ENXIO))
    return {FileErrorKind::NotRegular, 0};
  if (first.code == ENOENT) return {FileErrorKind::Missing, 0};
  return first;
}

}  // namespace

namespace {

// The match in other cases of a name that is no regular file; `there` when the name itself is
// there (a directory, a pipe ...).
NationFileMatch matchInOtherCases(const std::string& name, bool there) {
  auto [directory, base] = splitPath(name);
  NationFileMatch match;
  entriesMatching(directory, base, match);
  settleMatch(match, there ? name : "");
  return match;
}

}  // namespace

NationFileMatch findNationFile(const std::string& name) {
  struct stat info {};
  bool there = stat(name.c_str(), &info) == 0;
  if (there && S_ISREG(info.st_mode)) return {name, {}, ""};
  // A name that cannot be looked at is opened all the same, so that the open tells why.
  if (!there && errno != ENOENT) return {name, {}, ""};
  return matchInOtherCases(name, there);
}

FileResult<NationFile> NationFile::openRegular(const std::string& given, bool forWriting) {
  // The exact name is opened first, with no look beforehand; only a name that is not there, or
  // no regular file, is looked up in other cases. O_NONBLOCK keeps a pipe from blocking the
  // open, and fstat confirms what was opened.
  int flags = (forWriting ? O_RDWR : O_RDONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  FileResult<int> fd = openInside(given, flags);
  struct stat info {};
  if (fd && fstat(*fd, &info) != 0) {
    FileError error = lastSystemError();
    ::close(*fd);
    return error;
  }
  if (fd && !S_ISREG(info.st_mode)) {
    ::close(*fd);
    fd = FileError::system(EISDIR);
  }
  if (!fd && worthLookingUp(fd.error())) {
    // The open has told what a look at the name would: nothing there, or no regular file.
    NationFileMatch match = matchInOtherCases(given, fd.error().code != ENOENT);
    if (match.path.empty() || match.path == given) return lookupFailure(match, fd.error());
    fd = openInside(match.path, flags);
    if (fd && (fstat(*fd, &info) != 0 || !S_ISREG(info.st_mode))) {
      ::close(*fd);
      return FileError{FileErrorKind::NotRegular, 0};
    }
  }
  if (!fd) return fd.error();
  // A file with no write permission at all has been protected on purpose: it is not written
  // even by a user, such as root, whom the system would let write it.
  if (forWriting && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    ::close(*fd);
    return FileError::system(EACCES);
  }
  FileIdentity identity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
  return NationFile(*fd, info.st_size, identity);
}

FileResult<std::size_t> NationFile::readAt(std::int64_t offset,
                                           std::span<std::uint8_t> buffer) const {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t count = pread(fd_, buffer.data() + done, buffer.size() - done,
                          static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return lastSystemError();
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  return done;
}

FileStatus NationFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = pwrite(fd_, bytes.data() + done, bytes.size() - done,
                           static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return lastSystemError();
    if (count == 0) return FileError::system(EIO);
    done += static_cast<std::size_t>(count);
  }
  return {};
}

FileStatus NationFile::sync() const {
  return syncedBy(fdatasync, fd_);
}

FileStatus NationFile::writeDurablyAt(std::int64_t offset,
                                      std::span<const std::uint8_t> bytes) const {
#if defined(RWF_DSYNC)
  // Each write is synced by the system before it returns, as by an fdatasync after it; a kernel
  // without per-write flags (before Linux 4.7) refuses the first one before writing anything,
  // and the write and the sync are then made apart.
  static bool unavailable = false;
  std::size_t done = 0;
  while (!unavailable && done < bytes.size()) {
    iovec part{const_cast<std::uint8_t*>(bytes.data() + done), bytes.size() - done};
    ssize_t count = pwritev2(
        fd_, &part, 1, static_cast<off_t>(offset + static_cast<std::int64_t>(done)), RWF_DSYNC);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && done == 0 && (errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
      unavailable = true;
      break;
    }
    if (count < 0) return lastSystemError();
    if (count == 0) return FileError::system(EIO);
    done += static_cast<std::size_t>(count);
  }
  if (!unavailable) return {};
#endif
  FileStatus written = writeAt(offset, bytes);
  return written ? sync() : written;
}

FileStatus NationFile::lockExclusive() const {
  if (retried(flock, fd_, LOCK_EX) != 0) return lastSystemError();
  return {};
}

FileResult<bool> NationFile::tryLockExclusive() const {
  if (retried(flock, fd_, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno == EWOULDBLOCK) return false;
  return lastSystemError();
}

FileStatus NationFile::close() {
  if (fd_ < 0) return {};
  int result = ::close(std::exchange(fd_, -1));
  // On Linux an interrupted close has released the descriptor all the same and lost nothing:
  // it is no failure, and closing again could close a file opened meanwhile.
  if (result != 0 && errno != EINTR) return lastSystemError();
  return {};
}

bool regularFileExists(const std::string& given) {
  std::string name = findNationFile(given).path;
  return !name.empty() && isRegular(name);
}

namespace {

// Makes the names in a folder durable, so that a file or folder just made there is found
// after a crash.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  syncedBy(fsync, fd);
  ::close(fd);
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes every folder of the path that is missing, for this user alone, each synced into the
// folder above it.
FileStatus makeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) == 0) {
      syncFolder(folderOf(folder));
    } else if (errno != EEXIST) {
      return lastSystemError();
    }
  }
  return {};
}

FileResult<int> openJournal(const std::string& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT) return FileError{FileErrorKind::Missing, 0};
  if (fd < 0) return lastSystemError();
  return fd;
}

}  // namespace

FileResult<JournalFile> JournalFile::open(const std::string& path, bool create) {
  int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  FileResult<int> fd = openJournal(path, flags);
  // A journal made here is synced into its folder: the first change's sync makes its line
  // durable, and the name must be too for the next start to find it.
  while (!fd && fd.error().kind == FileErrorKind::Missing && create) {
    if (FileStatus made = makeFolders(path); !made) return made.error();
    fd = openJournal(path, flags | O_CREAT | O_EXCL);
    if (fd) {
      syncFolder(folderOf(path));
    } else if (fd.error() == FileError::system(EEXIST)) {
      fd = openJournal(path, flags);  // made by another program meanwhile
    }
  }
  if (!fd) return fd.error();
  struct stat info {};
  if (fstat(*fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    FileError error = errno != 0 ? lastSystemError() : FileError{FileErrorKind::NotRegular, 0};
    ::close(*fd);
    return error;
  }
  return JournalFile(*fd, FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                       static_cast<std::uint64_t>(info.st_ino)});
}

bool JournalFile::isAt(const std::string& path) const {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)} == identity_;
}

FileResult<std::vector<std::uint8_t>> JournalFile::readAll() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) return lastSystemError();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return lastSystemError();
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  bytes.resize(done);
  return bytes;
}

FileResult<std::int64_t> JournalFile::size() const {
  struct stat info {};
  if (fstat(fd_, &info) != 0) return lastSystemError();
  return static_cast<std::int64_t>(info.st_size);
}

FileStatus JournalFile::append(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return count == 0 ? FileError::system(EIO) : lastSystemError();
    done += static_cast<std::size_t>(count);
  }
  return {};
}

FileStatus JournalFile::sync() const {
  return syncedBy(fsync, fd_);
}

FileStatus JournalFile::replaceWith(std::span<const std::uint8_t> bytes) {
  if (ftruncate(fd_, 0) != 0) return lastSystemError();
  if (FileStatus written = append(bytes); !written) return written;
  return sync();
}

FileStatus JournalFile::close() {
  if (fd_ < 0) return {};
  int result = ::close(std::exchange(fd_, -1));
  if (result != 0 && errno != EINTR) return lastSystemError();
  return {};
}

std::string journalFolder() {
  const char* state = getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/weapon-editor";
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/weapon-editor";
  return "";
}

FileResult<std::string> workingDirectory() {
  char resolved[PATH_MAX];
  if (realpath(".", resolved) == nullptr) return lastSystemError();
  return std::string(resolved);
}

std::string systemMessage(int code) {
  static const locale_t untranslated = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (untranslated == locale_t{}) return strerror(code);
  return strerror_l(code, untranslated);
}

void ignoreFileSizeSignal() {
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform

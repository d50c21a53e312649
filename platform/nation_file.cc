#include "platform/nation_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

namespace {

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
    if (isRegular(path)) {
      match.candidates.push_back(path);
    } else if (match.irregular.empty()) {
      match.irregular = path;
    }
  }
  closedir(entries);
  std::sort(match.candidates.begin(), match.candidates.end());
}

}  // namespace

NationFileMatch findNationFile(const std::string& name) {
  struct stat info {};
  bool there = stat(name.c_str(), &info) == 0;
  if (there && S_ISREG(info.st_mode)) return {name, {}, ""};
  // A name that cannot be looked at is opened all the same, so that the open tells why.
  if (!there && errno != ENOENT) return {name, {}, ""};
  std::size_t slash = name.rfind('/');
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
  return openRegular(name, O_RDWR);
}

std::optional<NationFile> NationFile::openExistingForReading(const std::string& name) {
  return openRegular(name, O_RDONLY);
}

std::optional<NationFile> NationFile::openRegular(const std::string& given, int accessMode) {
  // The lookup takes only regular files, so a device is never opened at all; O_NONBLOCK keeps
  // a pipe swapped in since from blocking the open, and fstat confirms what was opened.
  NationFileMatch match = findNationFile(given);
  std::string name = match.path;
  if (name.empty()) {
    errno = match.irregular.empty() ? ENOENT : EISDIR;
    return std::nullopt;
  }
  struct stat info {};
  int fd = -1;
  do {
    fd = ::open(name.c_str(), accessMode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  bool looked = fstat(fd, &info) == 0;
  int error = looked ? EISDIR : errno;
  if (!looked || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = error;  // the reason fstat gave, or that what was opened is no regular file
    return std::nullopt;
  }
  // A file with no write permission at all has been protected on purpose: it is not written
  // even by a user, such as root, whom the system would let write it.
  if (accessMode == O_RDWR && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    ::close(fd);
    errno = EACCES;
    return std::nullopt;
  }
  return NationFile(fd, info.st_size);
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
    ssize_t count = pread(fd_, buffer.data() + done, buffer.size() - done, offset + done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    done += static_cast<std::size_t>(count);
  }
  return done;
}

bool NationFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  return true;
}

bool NationFile::lockExclusive() const {
  return lockWith(LOCK_EX);
}

bool NationFile::tryLockExclusive() const {
  return lockWith(LOCK_EX | LOCK_NB);
}

bool NationFile::lockWith(int operation) const {
  int result = 0;
  do {
    result = flock(fd_, operation);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool NationFile::close() {
  if (fd_ < 0) return true;
  int result = ::close(fd_);
  fd_ = -1;
  // On Linux an interrupted close has released the descriptor all the same and lost nothing:
  // it is no failure, and closing again could close a file opened meanwhile.
  return result == 0 || errno == EINTR;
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

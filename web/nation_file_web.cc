// The nation files of the game the player chose in the page: the file layer's interface over the
// page's folder handles (the player's folder, or a folder of the origin's private storage). A
// file's descriptor is the page's id of the open file. A file opened for writing takes its
// writable at the open, so a file the browser will not let be written is refused before any
// file of a change takes a byte.

#include <cerrno>
#include <climits>
#include <cstring>
#include <sstream>

#include "platform/nation_file.h"
#include "web/host_calls.h"

namespace platform {

namespace {

// The error of a fault the page gave.
FileError errorOf(int fault) {
  switch (fault) {
    case web::NotFound:
      return {FileErrorKind::Missing, 0};
    case web::Refused:
      return FileError::system(EACCES);
    case web::Busy:
      return FileError::system(EWOULDBLOCK);
    default:
      return FileError::system(EIO);
  }
}

FileStatus statusOf(int result) {
  if (result >= 0) return {};
  return errorOf(result);
}

// The page's offsets are 32-bit; a nation file is far smaller.
bool offsetFits(std::int64_t offset, std::size_t length) {
  return offset >= 0 && offset + static_cast<std::int64_t>(length) <= INT_MAX;
}

// Names differ for every file of a folder, which has no links: the name found identifies it.
FileIdentity identityOf(const std::string& name) {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (unsigned char each : name) hash = (hash ^ each) * 1099511628211ULL;
  return {1, hash};
}

}  // namespace

NationFileMatch findNationFile(const std::string& name) {
  char found[1024] = {};
  int kind = web_find_file(name.c_str(), found, sizeof found);
  NationFileMatch match;
  if (kind == 1) match.path = found;
  if (kind == 3) match.irregular = found;
  if (kind == 2) {
    std::istringstream names(found);
    for (std::string candidate; std::getline(names, candidate);) {
      match.candidates.push_back(candidate);
    }
  }
  return match;
}

FileResult<NationFile> NationFile::openRegular(const std::string& given, bool forWriting) {
  NationFileMatch match = findNationFile(given);
  if (!match.candidates.empty()) return FileError{FileErrorKind::Ambiguous, 0};
  if (match.path.empty()) {
    return FileError{match.irregular.empty() ? FileErrorKind::Missing : FileErrorKind::NotRegular,
                     0};
  }
  int id = web_open_file(match.path.c_str(), forWriting ? 1 : 0);
  if (id < 0) return errorOf(id);
  return NationFile(id, web_file_size(id), identityOf(match.path));
}

FileResult<std::size_t> NationFile::readAt(std::int64_t offset,
                                           std::span<std::uint8_t> buffer) const {
  if (fd_ < 0) return FileError::system(EBADF);
  if (!offsetFits(offset, buffer.size())) return FileError::system(EFBIG);
  auto at = static_cast<int>(offset);
  auto length = static_cast<int>(buffer.size());
  int count = web_read_copy(fd_, at, buffer.data(), length);
  if (count == web::NoCopy) count = web_read_file(fd_, at, buffer.data(), length);
  if (count < 0) return errorOf(count);
  return static_cast<std::size_t>(count);
}

FileStatus NationFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const {
  if (fd_ < 0) return FileError::system(EBADF);
  if (!offsetFits(offset, bytes.size())) return FileError::system(EFBIG);
  return statusOf(
      web_write_file(fd_, static_cast<int>(offset), bytes.data(), static_cast<int>(bytes.size())));
}

FileStatus NationFile::sync() const {
  if (fd_ < 0) return FileError::system(EBADF);
  return statusOf(web_sync_file(fd_));
}

FileStatus NationFile::writeDurablyAt(std::int64_t offset,
                                      std::span<const std::uint8_t> bytes) const {
  FileStatus written = writeAt(offset, bytes);
  return written ? sync() : written;
}

// Two tabs never write one game at once: the page holds a Web Lock on the game folder for as
// long as the editor runs on it, so every lock on a file of it is already held.
FileStatus NationFile::lockExclusive() const {
  if (fd_ < 0) return FileError::system(EBADF);
  return {};
}

FileResult<bool> NationFile::tryLockExclusive() const {
  if (fd_ < 0) return FileError::system(EBADF);
  return true;
}

FileStatus NationFile::close() {
  if (fd_ < 0) return {};
  int id = std::exchange(fd_, -1);
  return statusOf(web_close_file(id));
}

bool regularFileExists(const std::string& given) {
  return !findNationFile(given).path.empty();
}

std::string systemMessage(int code) {
  return std::strerror(code);
}

// The browser has no file size limit that ends the program.
void ignoreFileSizeSignal() {}

}  // namespace platform

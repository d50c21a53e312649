// The nation files of the game the player chose in the page: the file layer's interface over the
// page's folder handles (the player's folder, or the demo game in the origin's private storage).
// A file's descriptor is the page's id of the open file.

#include <cerrno>
#include <climits>
#include <sstream>

#include "platform/nation_file.h"
#include "web/host_calls.h"

namespace platform {

namespace {

// The errno value of a fault the page gave.
int errorOf(int fault) {
  switch (fault) {
    case web::NotFound:
      return ENOENT;
    case web::Refused:
      return EACCES;
    case web::Busy:
      return EWOULDBLOCK;
    default:
      return EIO;
  }
}

// Sets errno for a negative result of the page and tells whether the call succeeded.
bool succeeded(int result) {
  if (result >= 0) return true;
  errno = errorOf(result);
  return false;
}

// The page's offsets are 32-bit; a nation file is far smaller.
bool offsetFits(std::int64_t offset, std::size_t length) {
  if (offset >= 0 && offset + static_cast<std::int64_t>(length) <= INT_MAX) return true;
  errno = EFBIG;
  return false;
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

std::optional<NationFile> NationFile::openExisting(const std::string& name) {
  return openRegular(name, 1);
}

std::optional<NationFile> NationFile::openExistingForReading(const std::string& name) {
  return openRegular(name, 0);
}

std::optional<NationFile> NationFile::openRegular(const std::string& given, int accessMode) {
  NationFileMatch match = findNationFile(given);
  if (match.path.empty()) {
    errno = match.irregular.empty() ? ENOENT : EISDIR;
    return std::nullopt;
  }
  int id = web_open_file(match.path.c_str(), accessMode);
  if (!succeeded(id)) return std::nullopt;
  return NationFile(id, web_file_size(id));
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
  if (fd_ < 0 || !offsetFits(offset, buffer.size())) return 0;
  int count =
      web_read_file(fd_, static_cast<int>(offset), buffer.data(), static_cast<int>(buffer.size()));
  return succeeded(count) ? static_cast<std::size_t>(count) : 0;
}

bool NationFile::writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  if (!offsetFits(offset, bytes.size())) return false;
  return succeeded(
      web_write_file(fd_, static_cast<int>(offset), bytes.data(), static_cast<int>(bytes.size())));
}

// Two tabs never write one game at once: the page holds a Web Lock on the game folder for as
// long as the editor runs on it, so every lock on a file of it is already held.
bool NationFile::lockExclusive() const {
  return lockWith(0);
}

bool NationFile::tryLockExclusive() const {
  return lockWith(0);
}

bool NationFile::lockWith(int) const {
  if (fd_ >= 0) return true;
  errno = EBADF;
  return false;
}

bool NationFile::close() {
  if (fd_ < 0) return true;
  int id = fd_;
  fd_ = -1;
  return succeeded(web_close_file(id));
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
  return !findNationFile(given).path.empty();
}

}  // namespace platform

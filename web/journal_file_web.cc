// The change journal in the page: a file of the origin-private file system's journal folder, one
// per game folder, named after the game the page runs on. The page keeps each open journal's
// bytes as well, so that reading it takes no wait; every append and every replacement reaches
// the file before the call returns.

#include <cerrno>
#include <string>
#include <vector>

#include "platform/nation_file.h"
#include "web/host_calls.h"

namespace platform {

namespace {

FileError journalError(int fault) {
  if (fault == web::NotFound) return {FileErrorKind::Missing, 0};
  return FileError::system(fault == web::Refused ? EACCES : EIO);
}

FileStatus journalStatus(int result) {
  if (result >= 0) return {};
  return journalError(result);
}

}  // namespace

FileResult<JournalFile> JournalFile::open(const std::string& path, bool create) {
  int id = web_journal_open(path.c_str(), create ? 1 : 0);
  if (id < 0) return journalError(id);
  return JournalFile(id, FileIdentity{});
}

FileResult<std::vector<std::uint8_t>> JournalFile::readAll() const {
  if (fd_ < 0) return FileError::system(EBADF);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(web_journal_size(fd_)));
  int count = web_journal_read(fd_, bytes.data(), static_cast<int>(bytes.size()));
  if (count < 0) return journalError(count);
  bytes.resize(static_cast<std::size_t>(count));
  return bytes;
}

FileResult<std::int64_t> JournalFile::size() const {
  if (fd_ < 0) return FileError::system(EBADF);
  return static_cast<std::int64_t>(web_journal_size(fd_));
}

FileStatus JournalFile::append(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return FileError::system(EBADF);
  return journalStatus(web_journal_append(fd_, bytes.data(), static_cast<int>(bytes.size())));
}

// Each append and replacement is closed into the file already.
FileStatus JournalFile::sync() const {
  if (fd_ < 0) return FileError::system(EBADF);
  return {};
}

FileStatus JournalFile::replaceWith(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return FileError::system(EBADF);
  return journalStatus(web_journal_replace(fd_, bytes.data(), static_cast<int>(bytes.size())));
}

// Only the page reaches its journals' folder, and it removes a game's journal only before a run
// starts on new copies, never while the editor has it open.
bool JournalFile::isAt(const std::string&) const {
  return true;
}

FileStatus JournalFile::close() {
  if (fd_ < 0) return {};
  web_journal_close(std::exchange(fd_, -1));
  return {};
}

// The journals' folder of the origin-private file system.
std::string journalFolder() {
  return "/journals";
}

// The page's name of the game folder it runs on, which names the game's journal.
FileResult<std::string> workingDirectory() {
  char key[512] = {};
  if (web_game_key(key, sizeof key) <= 0) return FileError::system(ENOENT);
  return "/" + std::string(key);
}

}  // namespace platform

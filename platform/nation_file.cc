/*
 * Words file errors, hands open descriptors from one object to another, settles which name a
 * lookup found, and forwards file operations through overridable methods. A descriptor has one
 * owner at a time: a move leaves -1 behind.
 */
#include "platform/nation_file.h"

namespace platform {

std::string FileError::text() const {
  switch (kind) {
    case FileErrorKind::Missing:
      return "missing";
    case FileErrorKind::NotRegular:
      return "not a regular file";
    case FileErrorKind::LinkOutside:
      return "a link out of the game directory";
    case FileErrorKind::Ambiguous:
      return "more than one file has this name but for case";
    case FileErrorKind::System:
      // Only this kind goes on to the errno message below; the others have fixed texts and ignore
      // code.
      break;
  }
  return systemMessage(code);
}

NationFile& NationFile::operator=(NationFile&& other) noexcept {
  // Without this check a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    identity_ = other.identity_;
  }
  return *this;
}

JournalFile& JournalFile::operator=(JournalFile&& other) noexcept {
  if (this != &other) {
    close();
    // The source gets -1, so its destructor cannot close the descriptor now held here.
    fd_ = std::exchange(other.fd_, -1);
    identity_ = other.identity_;
  }
  return *this;
}

FileResult<NationFile> NationFile::openExisting(const std::string& name) {
  return openRegular(name, true);
}

FileResult<NationFile> NationFile::openExistingForReading(const std::string& name) {
  return openRegular(name, false);
}

void settleMatch(NationFileMatch& match, const std::string& irregular) {
  if (!irregular.empty()) match.irregular = irregular;
  // The path is copied before the list is cleared. One candidate "obpz" with irregular "OBPZ" ends
  // as path "obpz" and nothing else; two candidates stay listed, with path empty and irregular
  // kept.
  if (match.candidates.size() == 1) match.path = match.candidates.front();
  if (match.candidates.size() < 2) match.candidates.clear();
  if (!match.path.empty()) match.irregular.clear();
}

FileResult<NationFile> NationFileAccess::open(const std::string& name) {
  return NationFile::openExisting(name);
}

FileResult<NationFile> NationFileAccess::openForReading(const std::string& name) {
  return NationFile::openExistingForReading(name);
}

FileStatus NationFileAccess::write(const NationFile& file, std::int64_t offset,
                                   std::span<const std::uint8_t> bytes) {
  return file.writeDurablyAt(offset, bytes);
}

FileStatus NationFileAccess::close(NationFile& file) {
  return file.close();
}

}  // namespace platform

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Files in the working directory, as the editor uses them: existing regular files opened for
// reading and writing, never created, truncated or replaced.
namespace platform {

// The five nation files of a game directory, in the order they are looked for and listed.
inline constexpr std::array<const char*, 5> NationFileNames = {"OBPZ", "OBBR", "OBMA", "OBJA",
                                                               "OBUS"};

// Where a nation file's name leads in its directory.
struct NationFileMatch {
  std::string path;                     // the name to open; empty when nothing or several match
  std::vector<std::string> candidates;  // two or more regular files that match: all, sorted
  std::string irregular;  // with no path: an entry of the name that is no regular file
};

// Finds a regular file (or a link to one) by its name: the exact name first, otherwise the one
// entry of its directory that matches without regard to (ASCII) case, as a game copied from a
// DOS disk may have "obpz". Entries that are not regular files (a directory, FIFO, device) are
// never candidates; with no regular match, path is empty and `irregular` names such an entry if
// there is one. Two or more regular matches leave path empty with all of them in candidates. A
// name that cannot be looked at (no permission) is given back as it is, for the open to tell why.
NationFileMatch findNationFile(const std::string& name);

class NationFile {
 public:
  // Opens an existing regular file, found by findNationFile, for reading and writing. A missing
  // file, a directory, device, pipe or socket, or any refusal by the system gives nullopt (with
  // errno set); the open never blocks and never creates or shortens a file.
  static std::optional<NationFile> openExisting(const std::string& name);
  // The same for reading only, for looking at files that may be write-protected.
  static std::optional<NationFile> openExistingForReading(const std::string& name);

  NationFile(NationFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
  NationFile& operator=(NationFile&& other) noexcept;
  NationFile(const NationFile&) = delete;
  NationFile& operator=(const NationFile&) = delete;
  ~NationFile() { close(); }

  // Reads up to buffer.size() bytes at an absolute offset; returns the count read before the end
  // of the file or a read error stopped it. Interrupted reads are retried.
  std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const;
  // Writes all bytes at an absolute offset; false (with errno set) if any byte was not written.
  bool writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const;
  // The file's size in bytes as the open found it (the open's own fstat, so no further call).
  std::int64_t sizeWhenOpened() const { return size_; }
  // Takes an exclusive advisory lock (flock) on the file, waiting while another process holds
  // one; false with errno set if the system refuses. The lock ends when the file is closed.
  bool lockExclusive() const;
  // Takes the same lock only if no other process holds it; false with errno EWOULDBLOCK when
  // one does, or another errno if the system refuses.
  bool tryLockExclusive() const;
  // Closes the file; false if the system reported an error (an interrupted close is none).
  // Closing twice does nothing.
  bool close();

 private:
  NationFile(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  static std::optional<NationFile> openRegular(const std::string& name, int accessMode);
  // Runs flock with the operation, again after an interruption; false with errno set otherwise.
  bool lockWith(int operation) const;
  int fd_ = -1;
  std::int64_t size_ = 0;
};

// The file operations an edit is written with. The editor and the companion tool use this class
// as it is, on the files of the working directory; tests derive from it to make an open, a write
// or a close fail.
class NationFileAccess {
 public:
  virtual ~NationFileAccess() = default;
  // Opens an existing regular file for reading and writing; nullopt with errno set otherwise.
  virtual std::optional<NationFile> open(const std::string& name);
  // Opens an existing regular file for reading only; nullopt with errno set otherwise.
  virtual std::optional<NationFile> openForReading(const std::string& name);
  // Writes all bytes at an offset; false with errno set if any of them was not written.
  virtual bool write(const NationFile& file, std::int32_t offset,
                     std::span<const std::uint8_t> bytes);
  // Closes the file; false with errno set if the system reported an error.
  virtual bool close(NationFile& file);
};

// Whether the name, found by findNationFile, is a regular file (a symbolic link to one counts);
// anything else, two entries that match, or any failure to look, counts as absent.
bool regularFileExists(const std::string& name);

}  // namespace platform

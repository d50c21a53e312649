#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// Files in the game directory, as both programs use them: existing regular files opened for
// reading and writing, never created, truncated or replaced; and the change journal kept outside
// the game directory. Every call gives its error back as a value; none leaves it in errno.
//
// nation_file.cc holds what every system shares; nation_file_posix.cc holds every system call,
// so that another file can implement this header for another system.
namespace platform {

// The five nation files of a game directory, in the order they are looked for, listed and locked.
inline constexpr std::array<const char*, 5> NationFileNames = {"OBPZ", "OBBR", "OBMA", "OBJA",
                                                               "OBUS"};

// What kind of failure a file call met.
enum class FileErrorKind {
  System,       // the system refused; `code` holds its errno value
  Missing,      // nothing of the name is there
  NotRegular,   // a directory, FIFO, device or socket of the name
  LinkOutside,  // a symbolic link whose target lies outside the game directory
  Ambiguous,    // two or more regular files match the name without regard to case
};

// Why a file call failed.
struct FileError {
  FileErrorKind kind = FileErrorKind::System;
  int code = 0;  // the errno value of a System error, 0 otherwise

  static FileError system(int code) { return {FileErrorKind::System, code}; }
  // The reason in English whatever the locale: "Permission denied", "not a regular file",
  // "a link out of the game directory".
  std::string text() const;
  bool operator==(const FileError&) const = default;
};

// The outcome of a call that gives nothing back: success, or the error.
class FileStatus {
 public:
  FileStatus() = default;
  FileStatus(FileError error) : error_(error) {}  // NOLINT(google-explicit-constructor)
  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  // The error of a failed call; only for a status that is not ok().
  const FileError& error() const { return *error_; }

 private:
  std::optional<FileError> error_;
};

// A value or the error that kept the call from giving one.
template <typename T>
class FileResult {
 public:
  FileResult(T value) : held_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  FileResult(FileError error) : held_(error) {}     // NOLINT(google-explicit-constructor)
  bool ok() const { return std::holds_alternative<T>(held_); }
  explicit operator bool() const { return ok(); }
  T& operator*() { return std::get<T>(held_); }
  const T& operator*() const { return std::get<T>(held_); }
  T* operator->() { return &std::get<T>(held_); }
  const T* operator->() const { return &std::get<T>(held_); }
  // The error of a failed call; only for a result that is not ok().
  const FileError& error() const { return std::get<FileError>(held_); }
  FileStatus status() const { return ok() ? FileStatus{} : FileStatus{error()}; }

 private:
  std::variant<T, FileError> held_;
};

// Which file an open file is, whatever name or link it was opened by.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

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
// Settles a match from the regular files found without regard to case: the one candidate
// becomes the path, a single one is no list, and `irregular` (an entry of the exact name that is
// no regular file; empty: none) is kept only when no path was found.
void settleMatch(NationFileMatch& match, const std::string& irregular);

class NationFile {
 public:
  // Opens an existing regular file inside its directory (the working directory for a bare
  // name), found by findNationFile, for reading and writing. A missing file is Missing; a
  // directory, device, pipe or socket NotRegular; a symbolic link that leads out of the
  // directory LinkOutside; two files of the name but for case Ambiguous; a file with no write
  // permission bit at all is refused (EACCES) even to root. The open never blocks and never
  // creates or shortens a file.
  static FileResult<NationFile> openExisting(const std::string& name);
  // The same for reading only, for looking at files that may be write-protected.
  static FileResult<NationFile> openExistingForReading(const std::string& name);

  NationFile(NationFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), size_(other.size_), identity_(other.identity_) {}
  NationFile& operator=(NationFile&& other) noexcept;
  NationFile(const NationFile&) = delete;
  NationFile& operator=(const NationFile&) = delete;
  ~NationFile() { close(); }

  // Reads up to buffer.size() bytes at an absolute offset: the count read before the end of the
  // file, or the error of a read that failed. Interrupted reads are retried.
  FileResult<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> buffer) const;
  // Writes all bytes at an absolute offset; the error if any byte was not written (a file the
  // system will not let grow, as under a file size limit, gives EFBIG).
  FileStatus writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const;
  // Makes the file's data durable (fdatasync).
  FileStatus sync() const;
  // Writes all bytes at an absolute offset and makes them durable before it returns, as writeAt
  // and then sync do: with one call per write where the system syncs a write by itself (Linux's
  // RWF_DSYNC), else with the sync after the write.
  FileStatus writeDurablyAt(std::int64_t offset, std::span<const std::uint8_t> bytes) const;
  // The file's size in bytes as the open found it (the open's own fstat, so no further call).
  std::int64_t sizeWhenOpened() const { return size_; }
  // The file itself, as the open found it.
  FileIdentity identity() const { return identity_; }
  // Takes an exclusive advisory lock (flock) on the file, waiting while another process holds
  // one. The lock ends when the file is closed.
  FileStatus lockExclusive() const;
  // Takes the same lock only if no other process holds it: true when taken, false when another
  // process holds it.
  FileResult<bool> tryLockExclusive() const;
  // Closes the file (an interrupted close is no failure). Closing twice does nothing.
  FileStatus close();

 private:
  NationFile(int fd, std::int64_t size, FileIdentity identity)
      : fd_(fd), size_(size), identity_(identity) {}
  static FileResult<NationFile> openRegular(const std::string& name, bool forWriting);
  int fd_ = -1;
  std::int64_t size_ = 0;
  FileIdentity identity_;
};

// The file operations the nation files are opened, written durably and closed with. Both
// programs use this class as it is; tests derive from it to make a call fail.
class NationFileAccess {
 public:
  virtual ~NationFileAccess() = default;
  virtual FileResult<NationFile> open(const std::string& name);
  virtual FileResult<NationFile> openForReading(const std::string& name);
  // Writes the bytes and makes them durable before it returns (writeDurablyAt).
  virtual FileStatus write(const NationFile& file, std::int64_t offset,
                           std::span<const std::uint8_t> bytes);
  virtual FileStatus close(NationFile& file);
};

// Whether the name, found by findNationFile, is a regular file (a symbolic link to one counts);
// anything else, two entries that match, or any failure to look, counts as absent.
bool regularFileExists(const std::string& name);

// The change journal's file: created when missing (with the folders above it, for this user
// alone, each new name synced into its folder), appended to, synced, and replaced whole when it
// is cut down. It lives outside the game
// directory, so none of this touches a nation file. Every append goes to the end as the file is
// then, whoever else wrote to it meanwhile.
class JournalFile {
 public:
  // Opens the journal at the path for reading and appending; when it is missing, creates it and
  // its folders if `create` is true, and is Missing otherwise.
  static FileResult<JournalFile> open(const std::string& path, bool create);
  static FileResult<JournalFile> openOrCreate(const std::string& path) { return open(path, true); }

  JournalFile(JournalFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), identity_(other.identity_) {}
  JournalFile& operator=(JournalFile&& other) noexcept;
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;
  ~JournalFile() { close(); }

  // Every byte of the journal.
  FileResult<std::vector<std::uint8_t>> readAll() const;
  // The journal's size in bytes now.
  FileResult<std::int64_t> size() const;
  // Appends the bytes at the end (one write).
  FileStatus append(std::span<const std::uint8_t> bytes);
  // Makes the journal durable (fsync).
  FileStatus sync() const;
  // Replaces the whole journal by the bytes, in place, and syncs it. A crash meanwhile can leave
  // it shorter, cut within a line: its reader keeps the whole lines before the cut.
  FileStatus replaceWith(std::span<const std::uint8_t> bytes);
  // Whether the path still names this file: false once another program has removed it, renamed
  // it away or put another file (or a link) in its place, so that what is appended would reach
  // no journal anyone reads. One look at the path; no call where the system keeps an open
  // journal from being removed or renamed.
  bool isAt(const std::string& path) const;
  FileStatus close();

 private:
  JournalFile(int fd, FileIdentity identity) : fd_(fd), identity_(identity) {}
  int fd_ = -1;
  FileIdentity identity_;
};

// The folder the journals are kept in: $XDG_STATE_HOME/weapon-editor, by default
// ~/.local/state/weapon-editor; empty when neither variable names an absolute folder.
std::string journalFolder();

// The working directory's absolute path with every link resolved, which names the game.
FileResult<std::string> workingDirectory();

// The system's message for an error code, in English whatever the locale: the editor's screen
// shows code page 437, and a translated message could hold letters it would show wrongly.
std::string systemMessage(int code);

// Makes a write beyond the file size limit fail with EFBIG instead of ending the program.
void ignoreFileSizeSignal();

}  // namespace platform

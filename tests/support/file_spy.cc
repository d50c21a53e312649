/*
 * Notes each open, write and close in the trace, then either reports a scripted fault or hands the
 * call to the real NationFileAccess. Faults are keyed by file name, but write and close receive
 * only an open file, so a successful open records the file's identity with its name, and nameOf
 * turns it back.
 */
#include "support/file_spy.h"

#include <cerrno>
#include <filesystem>

namespace testing_support {

namespace fs = std::filesystem;

int openFilesIn(const fs::path& directory) {
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    fs::path target = fs::read_symlink(entry.path(), error);
    // Link targets of sockets and pipes have no parent folder, and a descriptor gone by now gives
    // an error; neither counts.
    if (!error && target.parent_path() == fs::canonical(directory)) ++count;
  }
  return count;
}

platform::FileResult<platform::NationFile> FileAccessSpy::open(const std::string& name) {
  ++opens;
  // Counted before the open below, whose own descriptor is therefore not in the number.
  trace.push_back("open " + name + " with " + std::to_string(openFilesIn(".")) + " open");
  if (std::optional<platform::FileError> error = fails(name, FileFault::Open)) return *error;
  platform::FileResult<platform::NationFile> opened =
      fails(name, FileFault::ReadOnly) ? platform::NationFile::openExistingForReading(name)
                                       : NationFileAccess::open(name);
  if (opened) names_.emplace_back(opened->identity(), name);
  return opened;
}

std::string FileAccessSpy::nameOf(const platform::NationFile& file) const {
  // Searched from the newest, so the latest name wins when an identity was recorded twice.
  for (auto each = names_.rbegin(); each != names_.rend(); ++each) {
    if (each->first == file.identity()) return each->second;
  }
  return "";
}

platform::FileStatus FileAccessSpy::write(const platform::NationFile& file, std::int64_t offset,
                                          std::span<const std::uint8_t> bytes) {
  ++writes;
  std::string text = "write " + std::to_string(offset) + ":";
  for (std::uint8_t byte : bytes) text += " " + std::to_string(byte);
  trace.push_back(text);
  if (beforeWrite) beforeWrite();
  std::string name = nameOf(file);
  if (std::optional<platform::FileError> error = fails(name, FileFault::Write)) return *error;
  std::optional<platform::FileError> half = fails(name, FileFault::HalfWritten);
  if (!half) return NationFileAccess::write(file, offset, bytes);
  // Half is rounded down: of 5 bytes 2 are passed on, of 1 byte none. The fault's error is
  // returned whatever this write gives.
  NationFileAccess::write(file, offset, bytes.first(bytes.size() / 2));
  return *half;
}

platform::FileStatus FileAccessSpy::close(platform::NationFile& file) {
  trace.push_back("close");
  std::string name = nameOf(file);
  // The real close runs even when a fault is due, so an injected error does not keep the file
  // open.
  platform::FileStatus closed = NationFileAccess::close(file);
  if (std::optional<platform::FileError> error = fails(name, FileFault::Close)) return *error;
  return closed;
}

std::optional<platform::FileError> FileAccessSpy::fails(const std::string& name, FileFault fault) {
  // A fault is not used up: it strikes at each matching call.
  for (const InjectedFault& each : faults_) {
    if (each.file == name && each.fault == fault) return platform::FileError::system(each.error);
  }
  return std::nullopt;
}

}  // namespace testing_support

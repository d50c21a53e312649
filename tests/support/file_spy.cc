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
    if (!error && target.parent_path() == fs::canonical(directory)) ++count;
  }
  return count;
}

platform::FileResult<platform::NationFile> FileAccessSpy::open(const std::string& name) {
  ++opens;
  trace.push_back("open " + name + " with " + std::to_string(openFilesIn(".")) + " open");
  current_ = name;
  if (std::optional<platform::FileError> error = fails(FileFault::Open)) return *error;
  if (fails(FileFault::ReadOnly)) return platform::NationFile::openExistingForReading(name);
  return NationFileAccess::open(name);
}

platform::FileStatus FileAccessSpy::write(const platform::NationFile& file, std::int64_t offset,
                                          std::span<const std::uint8_t> bytes) {
  ++writes;
  std::string text = "write " + std::to_string(offset) + ":";
  for (std::uint8_t byte : bytes) text += " " + std::to_string(byte);
  trace.push_back(text);
  if (beforeWrite) beforeWrite();
  if (std::optional<platform::FileError> error = fails(FileFault::Write)) return *error;
  std::optional<platform::FileError> half = fails(FileFault::HalfWritten);
  if (!half) return NationFileAccess::write(file, offset, bytes);
  NationFileAccess::write(file, offset, bytes.first(bytes.size() / 2));
  return *half;
}

platform::FileStatus FileAccessSpy::close(platform::NationFile& file) {
  trace.push_back("close");
  platform::FileStatus closed = NationFileAccess::close(file);
  if (std::optional<platform::FileError> error = fails(FileFault::Close)) return *error;
  return closed;
}

std::optional<platform::FileError> FileAccessSpy::fails(FileFault fault) {
  for (const InjectedFault& each : faults_) {
    if (each.file == current_ && each.fault == fault)
      return platform::FileError::system(each.error);
  }
  return std::nullopt;
}

}  // namespace testing_support

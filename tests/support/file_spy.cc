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

std::optional<platform::NationFile> FileAccessSpy::open(const std::string& name) {
  ++opens;
  trace.push_back("open " + name + " with " + std::to_string(openFilesIn(".")) + " open");
  current_ = name;
  if (fails(FileFault::Open)) return std::nullopt;
  if (fails(FileFault::ReadOnly)) return platform::NationFile::openExistingForReading(name);
  return NationFileAccess::open(name);
}

bool FileAccessSpy::write(const platform::NationFile& file, std::int32_t offset,
                          std::span<const std::uint8_t> bytes) {
  ++writes;
  std::string text = "write " + std::to_string(offset) + ":";
  for (std::uint8_t byte : bytes) text += " " + std::to_string(byte);
  trace.push_back(text);
  if (beforeWrite) beforeWrite();
  if (fails(FileFault::Write)) return false;
  if (!fails(FileFault::HalfWritten)) return NationFileAccess::write(file, offset, bytes);
  int error = errno;
  NationFileAccess::write(file, offset, bytes.first(bytes.size() / 2));
  errno = error;
  return false;
}

bool FileAccessSpy::close(platform::NationFile& file) {
  trace.push_back("close");
  bool closed = NationFileAccess::close(file);
  return fails(FileFault::Close) ? false : closed;
}

bool FileAccessSpy::fails(FileFault fault) {
  for (const InjectedFault& each : faults_) {
    if (each.file != current_ || each.fault != fault) continue;
    errno = each.error;
    return true;
  }
  return false;
}

}  // namespace testing_support

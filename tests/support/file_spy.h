#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/nation_file.h"

// A spy on the file operations an edit is written with.
namespace testing_support {

enum class FileFault {
  Open,         // the open is refused
  ReadOnly,     // the file is opened for reading only, so that its writes fail
  Write,        // the write takes nothing
  HalfWritten,  // the write takes the first half of the bytes only
  Close,        // the close reports an error
};

// A fault of one named file, and the errno it fails with.
struct InjectedFault {
  std::string file;
  FileFault fault;
  int error = 0;
};

// The real file operations of the working directory, each noted down in `trace` ("open OBPZ with
// 0 open", counting the directory's files the process has open already; "write 6001: 90";
// "close"), the named files failing as told.
class FileAccessSpy : public platform::NationFileAccess {
 public:
  explicit FileAccessSpy(std::vector<InjectedFault> faults = {}) : faults_(std::move(faults)) {}

  platform::FileResult<platform::NationFile> open(const std::string& name) override;
  platform::FileStatus write(const platform::NationFile& file, std::int64_t offset,
                             std::span<const std::uint8_t> bytes) override;
  platform::FileStatus close(platform::NationFile& file) override;

  std::vector<std::string> trace;
  int opens = 0;
  int writes = 0;
  // Runs before each write.
  std::function<void()> beforeWrite;

 private:
  // The named file's error for that fault, when it has the fault.
  std::optional<platform::FileError> fails(const std::string& name, FileFault fault);
  // The name an open file was opened by.
  std::string nameOf(const platform::NationFile& file) const;

  std::vector<InjectedFault> faults_;
  std::vector<std::pair<platform::FileIdentity, std::string>> names_;
};

// How many files of a directory the process has open.
int openFilesIn(const std::filesystem::path& directory);

}  // namespace testing_support

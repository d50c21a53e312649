// Fuzz target of the reading of names and values: random nation file contents and lengths and
// a random weapon 1 to 245. Every read agrees with a plain model of the file's bytes, a name is
// never longer than 15 bytes nor holds a zero byte, and the field cursor lies where the weapon
// table puts the weapon's fields. The view of a weapon, read in one go, agrees with reading each
// field on its own.
//
// Input: the weapon (2 bytes), the file length (2 bytes, at most 8000), where the data starts
// (2 bytes), the byte that fills the rest of the file, then the data.

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/field_cursor.h"
#include "data/weapon_view.h"
#include "fuzz/fuzz_input.h"
#include "platform/nation_file.h"

namespace {

using fuzz::ByteReader;
using fuzz::require;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t LargestFile = 8000;
constexpr std::size_t NameBytes = 15;

// Where weapon n's fields lie, in the order of the weapon screen: base + n * stride.
constexpr struct {
  std::int32_t base;
  std::int32_t stride;
} FieldLayout[data::FieldCount] = {{0, 15},   {4500, 1}, {4750, 2}, {4751, 2},
                                   {5250, 2}, {5750, 1}, {6000, 1}, {6500, 1},
                                   {6750, 1}, {3750, 1}, {4250, 1}, {6250, 1}};

// A temporary file, rewritten for every input and opened by name as a nation file is (a real
// file in a folder, since a nation file is opened only inside its directory).
class MemoryFile {
 public:
  MemoryFile() : fd_(mkstemp(path_)) { require(fd_ >= 0, "a temporary file can be made"); }
  ~MemoryFile() { unlink(path_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::string name() const { return path_; }
  void replace(const Bytes& bytes) const {
    require(ftruncate(fd_, 0) == 0, "the memory file can be emptied");
    auto written = pwrite(fd_, bytes.data(), bytes.size(), 0);
    require(written == static_cast<ssize_t>(bytes.size()), "the memory file can be written");
  }

 private:
  char path_[32] = "/tmp/nation-file-XXXXXX";
  int fd_;
};

// The file's bytes, and the offset at which the input's data begins in it.
struct FileImage {
  Bytes bytes;
  std::size_t start = 0;
};

FileImage fileImage(ByteReader& input) {
  std::size_t length = input.word() % (LargestFile + 1);
  std::size_t start = input.word() % (LargestFile + 1);
  Bytes bytes(length, input.byte());
  std::string data = input.rest();
  for (std::size_t index = 0; index < data.size() && start + index < length; ++index) {
    bytes[start + index] = static_cast<std::uint8_t>(data[index]);
  }
  return {bytes, start};
}

// The bytes from the offset up to the first zero byte or the end of the file; 15 count.
std::string modelName(const Bytes& file, std::int64_t offset) {
  std::string name;
  for (auto at = static_cast<std::size_t>(offset);
       at < file.size() && file[at] != 0 && name.size() < NameBytes; ++at) {
    name += static_cast<char>(file[at]);
  }
  return name;
}

std::int16_t modelValue(const Bytes& file, std::int64_t offset) {
  return static_cast<std::size_t>(offset) < file.size() ? file[offset] : 0;
}

std::int32_t modelOffset(int field, std::int32_t weapon) {
  return FieldLayout[field].base + weapon * FieldLayout[field].stride;
}

void checkReadsAt(const platform::NationFile& file, const Bytes& bytes, std::int32_t offset) {
  std::string name = data::readName(&file, offset);
  require(name.size() <= NameBytes, "a name is at most 15 bytes");
  require(name.find('\0') == std::string::npos, "a name holds no zero byte");
  require(name == modelName(bytes, offset), "a name is read as the model reads it");
  require(data::readValue(&file, offset) == modelValue(bytes, offset),
          "a value is its byte, or 0 past the end");
}

// Stepping from weapon 1 and back gives what setting for the weapon gives.
void checkCursor(std::int32_t weapon) {
  data::FieldCursor chosen;
  chosen.setForWeapon(weapon);
  for (int field = 0; field < data::FieldCount; ++field) {
    require(chosen.positions[field] == modelOffset(field, weapon), "a field lies at its offset");
  }
  data::FieldCursor stepped;
  stepped.setForFirstWeapon();
  for (std::int32_t number = 1; number < weapon; ++number) stepped.stepForward();
  require(stepped == chosen, "stepping forward reaches the chosen weapon");
  if (weapon == 1) return;
  stepped.stepBack();
  chosen.setForWeapon(weapon - 1);
  require(stepped == chosen, "stepping back reaches the weapon before");
}

void checkView(const platform::NationFile* file, const Bytes& bytes, std::int32_t weapon) {
  data::FieldCursor cursor;
  cursor.setForWeapon(weapon);
  data::WeaponView view = data::loadWeaponView(file, cursor);
  require(view.name == modelName(bytes, modelOffset(0, weapon)), "the view holds the name");
  for (int value = 0; value < data::ValueCount; ++value) {
    require(view.values[value] == modelValue(bytes, modelOffset(value + 1, weapon)),
            "the view holds every value");
  }
}

// A cursor whose entries lie around the end of the file and the start of the data, near or far
// apart, reads as each field read on its own: the one read of their span gives the same.
void checkViewNearEnds(const platform::NationFile& file, const FileImage& image) {
  auto length = static_cast<std::int32_t>(image.bytes.size());
  auto start = static_cast<std::int32_t>(image.start);
  data::FieldCursor cursor;
  for (int field = 0; field < data::FieldCount; ++field) {
    cursor.positions[field] = (field % 2 == 0 ? length : start) - field;
  }
  data::WeaponView view = data::loadWeaponView(&file, cursor);
  require(view.name == data::readName(&file, cursor.positions[0]), "a name near the end");
  for (int value = 0; value < data::ValueCount; ++value) {
    require(view.values[value] == data::readValue(&file, cursor.positions[value + 1]),
            "a value near the end");
  }
}

// Without a file every name is empty and every value 0.
void checkNoFile(std::int32_t weapon, std::int32_t offset) {
  require(data::readName(nullptr, offset).empty(), "no file gives the empty name");
  require(data::readValue(nullptr, offset) == 0, "no file gives the value 0");
  data::FieldCursor cursor;
  cursor.setForWeapon(weapon);
  require(data::loadWeaponView(nullptr, cursor) == data::WeaponView{}, "no file, empty view");
}

// Reads around the ends of the file and of the data, where short reads happen.
void checkReadsNearEnds(const platform::NationFile& file, const FileImage& image) {
  auto length = static_cast<std::int32_t>(image.bytes.size());
  for (std::int32_t back = -1; back <= static_cast<std::int32_t>(NameBytes) + 1; ++back) {
    if (length - back >= 0) checkReadsAt(file, image.bytes, length - back);
  }
  auto start = static_cast<std::int32_t>(image.start);
  for (std::int32_t at = std::max(start - 1, 0); at <= start + 1; ++at) {
    checkReadsAt(file, image.bytes, at);
  }
  checkReadsAt(file, image.bytes, INT32_MAX);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const MemoryFile memoryFile;
  ByteReader input(bytes, size);
  std::int32_t weapon = 1 + input.word() % data::LastWeaponNumber;
  FileImage image = fileImage(input);
  memoryFile.replace(image.bytes);
  platform::FileResult<platform::NationFile> file =
      platform::NationFile::openExisting(memoryFile.name());
  require(file.ok(), "the temporary file opens as a nation file");
  checkCursor(weapon);
  checkView(&*file, image.bytes, weapon);
  checkReadsNearEnds(*file, image);
  checkViewNearEnds(*file, image);
  checkNoFile(weapon, static_cast<std::int32_t>(image.start));
  return 0;
}

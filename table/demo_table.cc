#include "table/demo_table.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "data/weapon_field.h"
#include "platform/utf8_path.h"

namespace table {

namespace {

constexpr std::size_t DemoFileSize = 9216;

constexpr std::array<std::string_view, 12> Calibres = {"20mm", "37mm",  "45mm",  "50mm",
                                                       "57mm", "75mm",  "76mm",  "88mm",
                                                       "90mm", "105mm", "122mm", "152mm"};
constexpr std::array<std::string_view, 10> Kinds = {"Gun",   "AT Gun",    "Howitzer", "Mortar",
                                                    "Flak",  "Cannon",    "Launcher", "Rifle",
                                                    "Mk II", "Recoilless"};
constexpr std::array<std::string_view, 16> Inventions = {
    "Kestrel Lance",  "Harrow Bolt",    "Vossberg MG",   "Thundertube",
    "Rampart Buster", "Ironwhistle",    "Graukamm SMG",  "Pike Rocket",
    "Sturmfaust X",   "Marsh Hammer",   "Gesch\x81tz 7", "Flammenwerfer",
    "Lindqvist AR",   "Cinder Spitter", "Owl Carbine",   "Tarn Mortar"};
// Names that fill the whole 15-byte slot, without a closing zero byte.
constexpr std::array<std::string_view, 4> FullNames = {"Heavy Siege Gun", "Anti-Tank Rifle",
                                                       "Light Flak Twin", "Bunkerbuster 42"};

// A small fixed generator, so that every demo directory holds the same bytes.
std::uint32_t mix(std::uint32_t value) {
  value ^= value >> 16;
  value *= 0x7FEB352Du;
  value ^= value >> 15;
  value *= 0x846CA68Bu;
  value ^= value >> 16;
  return value;
}

std::uint8_t demoValue(int weapon, int field) {
  return static_cast<std::uint8_t>(mix(static_cast<std::uint32_t>(weapon * 31 + field)) & 0xFF);
}

void writeName(std::vector<std::uint8_t>& bytes, int weapon) {
  std::string name = demoWeaponName(weapon);
  std::size_t slot = static_cast<std::size_t>(weapon) * data::NameFieldSize;
  std::memcpy(bytes.data() + slot, name.data(), name.size());
  if (name.size() < data::NameFieldSize) bytes[slot + name.size()] = 0;
}

// Writes all the bytes, going on after a short write so that a full disk gives its own error.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

// Makes one demo file, never over an existing one; false with the reason in `error`.
bool writeDemoFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                   std::vector<std::string>& made, std::string& error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  made.push_back(path);
  errno = 0;
  bool written = writeAll(fd, bytes);
  int writeError = errno != 0 ? errno : EIO;
  if (::close(fd) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (!written) error = path + ": " + std::strerror(writeError);
  return written;
}

bool writeEachDemoFile(const std::string& directory, std::vector<std::string>& made,
                       std::string& error) {
  std::vector<std::uint8_t> bytes = demoNationFile();
  for (const char* name : NationFileNames) {
    std::string path = platform::textOf(platform::pathOf(directory) / name);
    if (!writeDemoFile(path, bytes, made, error)) return false;
  }
  return true;
}

// Makes the directory and any missing parents one by one, keeping each one made, innermost
// first, so that a failure can take them all away again.
bool makeDirectories(const std::filesystem::path& directory,
                     std::vector<std::filesystem::path>& made, std::string& error) {
  std::vector<std::filesystem::path> missing;
  std::error_code failure;
  for (std::filesystem::path at = directory; !at.empty() && !std::filesystem::exists(at, failure);
       at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto path = missing.rbegin(); path != missing.rend(); ++path) {
    if (!std::filesystem::create_directory(*path, failure) && failure) {
      error = platform::textOf(*path) + ": " + failure.message();
      break;
    }
    made.insert(made.begin(), *path);
  }
  if (error.empty() && !std::filesystem::is_directory(directory, failure)) {
    error = platform::textOf(directory) + ": " + std::strerror(ENOTDIR);
  }
  for (const auto& path : made) {
    if (!error.empty()) std::filesystem::remove(path, failure);
  }
  return error.empty();
}

// Whether a nation file is there already, by its name or (as a DOS game copied over may have
// it) by the name in other case, whatever kind of entry it is; the message names the first
// found in the order of NationFileNames, whatever order the directory lists its entries in.
bool nationFileThere(const std::string& directory, std::string& error) {
  std::error_code failure;
  std::size_t first = NationFileNames.size();
  for (const auto& entry :
       std::filesystem::directory_iterator(platform::pathOf(directory), failure)) {
    std::string name = platform::textOf(entry.path().filename());
    for (std::size_t nation = 0; nation < first; ++nation) {
      if (strcasecmp(name.c_str(), NationFileNames[nation]) != 0) continue;
      first = nation;
      error = platform::textOf(entry.path()) + " already exists; nothing was written";
    }
  }
  if (first < NationFileNames.size()) return true;
  if (failure) error = directory + ": " + failure.message();
  return static_cast<bool>(failure);
}

}  // namespace

std::string demoWeaponName(int weapon) {
  if (weapon % 50 == 17) return "";
  if (weapon % 40 == 5) return std::string(FullNames[(weapon / 40) % FullNames.size()]);
  if (weapon % 7 == 3) return std::string(Inventions[(weapon / 7) % Inventions.size()]);
  std::uint32_t pick = mix(static_cast<std::uint32_t>(weapon));
  std::string name = std::string(Calibres[pick % Calibres.size()]) + " " +
                     std::string(Kinds[(pick >> 8) % Kinds.size()]);
  return name.substr(0, data::NameFieldSize);
}

std::vector<std::uint8_t> demoNationFile() {
  std::vector<std::uint8_t> bytes(DemoFileSize);
  // Filler everywhere first, so that any stray write would show.
  for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
    bytes[offset] = static_cast<std::uint8_t>(mix(static_cast<std::uint32_t>(offset) + 99991u));
  }
  for (int weapon = 1; weapon <= data::LastWeaponNumber; ++weapon) {
    writeName(bytes, weapon);
    for (int field = 1; field < data::FieldCount; ++field) {
      bytes[data::fieldOffset(data::WeaponFields[field], weapon)] = demoValue(weapon, field);
    }
  }
  return bytes;
}

bool writeDemoGame(const std::string& directory, std::string& error) {
  if (directory.empty()) {
    error = "the directory name is empty";
    return false;
  }
  std::vector<std::filesystem::path> madeDirectories;
  if (!makeDirectories(platform::pathOf(directory), madeDirectories, error)) return false;
  std::vector<std::string> made;
  if (!nationFileThere(directory, error) && writeEachDemoFile(directory, made, error)) return true;
  // What was made is taken away again, so that the next try does not find it in the way.
  std::error_code failure;
  for (const std::string& path : made) std::filesystem::remove(platform::pathOf(path), failure);
  for (const auto& path : madeDirectories) std::filesystem::remove(path, failure);
  if (!made.empty() || !madeDirectories.empty()) error += "; demo removed what it had made";
  return false;
}

}  // namespace table

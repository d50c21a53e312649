/*
 * Keeps, under each file name, the bytes a test expects, and compares them with the disk. A game
 * starts from generated patterns or from the files a directory holds now. From there writeInto
 * puts the expected bytes on disk, expect alters them in memory only, and differences reads the
 * directory afresh and reports where the two part.
 */
#include "support/nation_game.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/nation_file.h"
#include "support/layout.h"

namespace testing_support {

namespace {

constexpr std::size_t FileSize = 7300;
// Enough differing bytes to see what went wrong, without burying it.
constexpr int DifferencesShown = 8;

// The remainder is 0 to 250, so the bytes run from 1 to 251: byte 0 of file 0 is 1, of file 1 it
// is 38.
Bytes patternOf(std::size_t file) {
  Bytes bytes(FileSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i * 7 + file * 37) % 251 + 1;
  return bytes;
}

// "Arm 12 PZ": the weapon's number and the file's letters, ended by a zero byte.
void nameWeapons(Bytes& bytes, const std::string& file) {
  for (int weapon = 1; weapon <= LastWeapon; ++weapon) {
    // Weapon 12 of OBPZ starts at offset 180: nine letters and the zero byte fill 180 to 189, and
    // 190 to 194 keep the pattern.
    Bytes name = storedName("Arm " + std::to_string(weapon) + " " + file.substr(2));
    std::copy(name.begin(), name.end(), bytes.begin() + weapon * NameSlotSize);
  }
}

// Whether a file is among the named ones, all of them when none are named.
bool named(const std::string& name, const std::vector<std::string>& only) {
  return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
}

// A missing file reads as empty and so shows as having 0 bytes. Beyond the size, only the length
// both share is compared, and the limit on differences counts per file.
void describe(const std::string& name, const Bytes& have, const Bytes& want, std::ostream& out) {
  if (have.size() != want.size()) out << name << " has " << have.size() << " bytes; ";
  int shown = 0;
  for (std::size_t i = 0; i < std::min(have.size(), want.size()) && shown < DifferencesShown; ++i) {
    if (have[i] == want[i]) continue;
    out << name << "[" << i << "] is " << int(have[i]) << ", not " << int(want[i]) << "; ";
    ++shown;
  }
}

}  // namespace

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes readBytes(const std::filesystem::path& path) {
  std::string text = fileText(path);
  return Bytes(text.begin(), text.end());
}

NationGame::NationGame() {
  for (std::size_t file = 0; file < platform::NationFileNames.size(); ++file) {
    std::string name = platform::NationFileNames[file];
    files_[name] = patternOf(file);
    nameWeapons(files_[name], name);
  }
}

NationGame NationGame::of(const std::filesystem::path& directory) {
  std::map<std::string, Bytes> files;
  for (const char* name : platform::NationFileNames) {
    std::error_code error;
    // With an error code a missing file is skipped rather than thrown on; the game then lacks it,
    // and differences expects it to stay away.
    if (std::filesystem::is_regular_file(directory / name, error)) {
      files[name] = readBytes(directory / name);
    }
  }
  return NationGame(std::move(files));
}

bool NationGame::writeInto(const std::filesystem::path& directory,
                           const std::vector<std::string>& only) const {
  // Stops at the first file that fails, leaving those after it unwritten.
  return std::all_of(files_.begin(), files_.end(), [&](const auto& file) {
    if (!named(file.first, only)) return true;
    std::ofstream out(directory / file.first, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.second.data()),
              static_cast<std::streamsize>(file.second.size()));
    // Flushed before the result is taken, since a buffered write may fail only here; a failed open
    // shows here too.
    return static_cast<bool>(out.flush());
  });
}

void NationGame::expect(int offset, const Bytes& bytes, const std::vector<std::string>& only) {
  for (auto& [name, content] : files_) {
    if (named(name, only)) {
      // Overwrites in place and never lengthens the content, so the offset and all the bytes must
      // lie within each named file.
      std::copy(bytes.begin(), bytes.end(), content.begin() + offset);
    }
  }
}

std::string NationGame::differences(const std::filesystem::path& directory) const {
  std::ostringstream out;
  for (const char* name : platform::NationFileNames) {
    std::error_code error;
    if (!files_.count(name) && std::filesystem::is_regular_file(directory / name, error)) {
      out << name << " is there; ";
    }
  }
  for (const auto& [name, want] : files_) describe(name, readBytes(directory / name), want, out);
  return out.str();
}

void NationGameHere::remove(const std::string& name) {
  forget(name);
  std::filesystem::remove(directory.path() / name);
}

void NationGameHere::change(int offset, const Bytes& bytes, const std::vector<std::string>& only) {
  // The expected bytes change first, because writeInto then writes the files whole from them.
  // Anything else the program wrote to these files, and the test did not expect, is replaced as
  // well.
  expect(offset, bytes, only);
  writeInto(directory.path(), only);
}

}  // namespace testing_support

#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

// The game the tests edit: five nation files that differ from one another, the bytes each of them
// must hold as a test goes on, and the difference between those and the disk.
namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

class NationGame {
 public:
  // Five files of 7300 bytes, longer than the weapon table so that the bytes behind it are
  // compared too. Each file has a pattern of its own, never the byte 0 or 255, and weapon n is
  // named after it ("Arm 12 PZ" in OBPZ), so that a file read or written in place of another
  // shows.
  NationGame();
  // A game of these files and bytes.
  explicit NationGame(std::map<std::string, Bytes> files) : files_(std::move(files)) {}
  // The nation files of a directory (those that are regular files) as they are now.
  static NationGame of(const std::filesystem::path& directory);

  // Writes the named files (all of them if none) as the game holds them into a directory; false
  // on failure.
  bool writeInto(const std::filesystem::path& directory = ".",
                 const std::vector<std::string>& only = {}) const;
  // The bytes at the offset that the named files (all of them if none) must now hold.
  void expect(int offset, const Bytes& bytes, const std::vector<std::string>& only = {});
  // Gives a file other bytes, as it is written and as it must stay.
  void set(const std::string& name, Bytes bytes) { files_[name] = std::move(bytes); }
  // Takes a file out of the game: it is not written, and must not be there.
  void forget(const std::string& name) { files_.erase(name); }
  // The bytes a file must hold.
  const Bytes& bytes(const std::string& name) const { return files_.at(name); }
  const std::map<std::string, Bytes>& files() const { return files_; }
  // Every file of the directory against the game: a nation file the game has forgotten that is
  // there, a size that differs, and the first bytes that differ; empty when all agree.
  std::string differences(const std::filesystem::path& directory = ".") const;

 private:
  std::map<std::string, Bytes> files_;
};

// A game written into a fresh temporary directory, the working directory while it lives.
class NationGameHere : public NationGame {
 public:
  explicit NationGameHere(NationGame game = {}) : NationGame(std::move(game)) {
    writeInto(directory.path());
  }
  // Takes a file away; it must stay away.
  void remove(const std::string& name);
  // Puts bytes at an offset of the named files (all if none), on disk and in what they must hold.
  void change(int offset, const Bytes& bytes, const std::vector<std::string>& only = {});

  TemporaryGameDirectory directory;
};

// The bytes of a file; empty when it cannot be read.
Bytes readBytes(const std::filesystem::path& path);
std::string fileText(const std::filesystem::path& path);

}  // namespace testing_support

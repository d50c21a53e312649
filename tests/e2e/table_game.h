#pragma once

// Helpers for running the built weapon-table tool: a run without a terminal, and a demo game
// directory made by the tool, with the bytes its files should hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/game_files.h"
#include "e2e/launch.h"
#include "e2e/plain_run.h"
#include "support/nation_game.h"

namespace e2e {

using testing_support::fileText;

inline constexpr std::size_t RangeOfWeaponOne = 6001;

inline std::string toolPath() {
  return WEAPON_TABLE_PATH;
}

inline PlainRunResult runTool(std::vector<std::string> arguments, const std::string& input = "") {
  SessionOptions options;
  options.program = toolPath();
  options.arguments = std::move(arguments);
  return runWithoutTerminal(options, input);
}

// Runs a shell script with the tool as $0 and the given arguments as $1 and on.
inline PlainRunResult runShell(const std::string& script, std::vector<std::string> arguments,
                               const std::string& input = "",
                               Milliseconds timeout = DefaultTimeout) {
  SessionOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", script, toolPath()};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  return runWithoutTerminal(options, input, timeout);
}

// A demo game directory made by the tool, and the bytes its files held when made.
class DemoGame {
 public:
  DemoGame() {
    demo = runTool({"demo", game().string()});
    made_ = testing_support::NationGame::of(game());
  }
  std::filesystem::path game() const { return directory_.path() / "game"; }
  std::filesystem::path path() const { return directory_.path(); }
  // Changes one byte of one file, on disk and in what the file should hold.
  void changeByte(const std::string& name, std::size_t offset, char byte) {
    expectByte(name, offset, byte);
    ASSERT_TRUE(made_.writeInto(game(), {name}));
  }
  // Says that a byte of a file should now hold another value.
  void expectByte(const std::string& name, std::size_t offset, char byte) {
    made_.expect(static_cast<int>(offset), {static_cast<std::uint8_t>(byte)}, {name});
  }
  // Every byte of the files against what they should hold; empty when all agree.
  std::string differences() const { return made_.differences(game()); }

  PlainRunResult demo;

 private:
  TempDirectory directory_;
  testing_support::NationGame made_;
};

// A copy of the demo game's directory beside it, under the name given.
inline std::filesystem::path copyOf(const DemoGame& game, const std::string& name) {
  std::filesystem::path copy = game.path() / name;
  std::filesystem::copy(game.game(), copy, std::filesystem::copy_options::recursive);
  return copy;
}

// Whether two game directories hold the same five nation files, byte for byte.
inline bool sameFiles(const std::filesystem::path& one, const std::filesystem::path& other) {
  for (const char* name : NationFileNames) {
    if (fileText(one / name) != fileText(other / name)) return false;
  }
  return true;
}

}  // namespace e2e

// The built weapon-table tool on inputs of exactly 16 MB shaped to cost it the most memory, run
// under a limit on its address space: each is refused with its fault named, none ends the tool
// with an abort; and a limit too small for even the input ends it with a message and status 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/table_game.h"

namespace e2e {
namespace {

constexpr std::size_t InputSize = 16 * 1024 * 1024;

// Whether this process runs with AddressSanitizer, whose shadow memory no address-space limit
// leaves room for; the tool is then instrumented as well.
bool sanitized() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/libasan.so") != std::string::npos) return true;
  }
  return false;
}

// The prefix, the unit as often as fits, spaces, the suffix: InputSize bytes in all.
std::string filled(const std::string& prefix, const std::string& unit, const std::string& suffix) {
  std::string text = prefix;
  std::size_t room = InputSize - prefix.size() - suffix.size();
  text.reserve(InputSize);
  while (text.size() - prefix.size() + unit.size() <= room) text += unit;
  text.append(InputSize - suffix.size() - text.size(), ' ');
  return text + suffix;
}

std::string utf16(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// 999 records of 64 fields: the most records and fields a CSV may hold, the fields as long as
// the size allows. Each unit is a character of `character` bytes once the text is UTF-8.
std::u16string wideCsv(char16_t character, std::size_t unitsInAll) {
  std::u16string header = u"number,weaponName";
  for (int column = 2; column < 64; ++column) header += u",#n";
  header += u"\n";
  std::size_t perRecord = (unitsInAll - header.size()) / 999;
  std::size_t perField = (perRecord - 5) / 63;
  std::u16string text = header;
  for (int record = 0; record < 999; ++record) {
    std::string number = std::to_string(100 + record % 145);
    text += std::u16string(number.begin(), number.end());
    for (int field = 1; field < 64; ++field) text += u"," + std::u16string(perField - 1, character);
    text += u"\n";
  }
  return text + std::u16string(unitsInAll - text.size(), u'\n');
}

// 999 objects of 64 keys each, every value a string as long as the size allows.
std::string wideJson() {
  std::string value((InputSize / 999 - 20) / 63 - 12, 'x');
  std::string object = "{\"number\":1";
  for (int key = 10; key < 73; ++key)
    object += ",\"#" + std::to_string(key) + "\":\"" + value + "\"";
  std::string text = "[" + object;
  for (int weapon = 1; weapon < 999; ++weapon) text += "," + object;
  return text + std::string(InputSize - text.size() - 1, ' ') + "]";
}

struct Shape {
  const char* name;
  std::string (*make)();
};

const Shape Shapes[] = {
    {"a JSON object of millions of keys",
     [] { return filled("[{\"number\":1", ",\"a\":0", "}]"); }},
    {"a JSON list of millions of numbers", [] { return filled("[0", ",0", "]"); }},
    {"a JSON string of 16 MB",
     [] { return filled("[{\"number\":1,\"weaponName\":\"", "a", "\"}]"); }},
    {"JSON nested millions deep", [] { return filled("[", "[", ""); }},
    {"a JSON list of the most weapons and keys", wideJson},
    {"a JSON line of millions of keys", [] { return filled("{\"number\":1", ",\"a\":0", "}\n"); }},
    {"a CSV header of millions of columns", [] { return filled("number", ",a", "\n"); }},
    {"a quoted CSV field of 16 MB", [] { return filled("number,weaponName\n1,\"", "a", "\"\n"); }},
    {"CSV of the most records and fields",
     [] {
       std::u16string text = wideCsv(u'x', InputSize);
       return std::string(text.begin(), text.end());
     }},
    {"UTF-16 CSV of the most records and fields, in characters of three bytes",
     [] { return utf16(wideCsv(u'\u20AC', InputSize / 2 - 1)); }},
};

// Runs an import of the file under a limit on the tool's address space, in KB.
PlainRunResult importLimited(const DemoGame& game, const std::filesystem::path& file, int limit) {
  return runShell(
      "ulimit -v " + std::to_string(limit) + " && exec \"$0\" import --dry-run \"$1\" \"$2\"",
      {file.string(), game.game().string()});
}

TEST(WeaponTableBounds, RefusesTheCostliestInputsWithinTheirMemory) {
  if (sanitized()) GTEST_SKIP() << "an instrumented tool needs more address space than any limit";
  DemoGame game;
  std::filesystem::path file = game.path() / "input";
  for (const Shape& shape : Shapes) {
    std::string text = shape.make();
    ASSERT_EQ(text.size(), InputSize) << shape.name;
    std::ofstream(file, std::ios::binary) << text;
    PlainRunResult run = importLimited(game, file, 200000);
    EXPECT_EQ(run.status, ExitStatus::exited(1)) << shape.name << "\n" << run.err.substr(0, 400);
    EXPECT_TRUE(run.err.ends_with("weapon-table: nothing was written\n")) << shape.name << "\n"
                                                                          << run.err.substr(0, 400);
  }
  EXPECT_EQ(game.differences(), "");
}

TEST(WeaponTableBounds, MemoryThatRunsOutEndsTheRunWithAMessage) {
  if (sanitized()) GTEST_SKIP() << "an instrumented tool needs more address space than any limit";
  DemoGame game;
  std::filesystem::path file = game.path() / "input";
  std::ofstream(file, std::ios::binary) << Shapes[0].make();
  PlainRunResult run = importLimited(game, file, 20000);
  EXPECT_EQ(run.status, ExitStatus::exited(2));
  EXPECT_EQ(run.err, "weapon-table: out of memory\n");
  EXPECT_EQ(game.differences(), "");
}

}  // namespace
}  // namespace e2e

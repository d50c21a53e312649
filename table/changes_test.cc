#include "table/changes.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "table/table_test_game.h"

namespace table {
namespace {

using fixture::TableGame;

// File operations that refuse every write into one file.
class RefusingFile : public platform::NationFileAccess {
 public:
  explicit RefusingFile(std::string name) : name_(std::move(name)) {}
  std::optional<platform::NationFile> open(const std::string& name) override {
    opened_ = name;
    return NationFileAccess::open(name);
  }
  bool write(const platform::NationFile& file, std::int32_t offset,
             std::span<const std::uint8_t> bytes) override {
    if (opened_ != name_) return NationFileAccess::write(file, offset, bytes);
    errno = EROFS;
    return false;
  }

 private:
  std::string name_;
  std::string opened_;
};

TEST(TableChanges, ListsTheFilesThatHoldAnotherValue) {
  TableGame game;
  game.change(12, 6, std::uint8_t{95}, {"OBBR"});
  game.change(12, 6, std::uint8_t{91}, {"OBJA"});
  NationTables tables = readNationTables();
  std::uint8_t range = (*tables.tables[0])[11].values[5];
  EXPECT_EQ(
      changeTo(tables, 12, 6, range),
      (FieldChange{12, 6, range, {{"OBBR", std::uint8_t{95}}, {"OBJA", std::uint8_t{91}}}, false}));
  EXPECT_EQ(changeLine(*changeTo(tables, 12, 6, range)),
            "weapon 12, range: OBBR 95 -> " + std::to_string(range) + ", OBJA 91 -> " +
                std::to_string(range));
  EXPECT_EQ(changeTo(tables, 13, 6, (*tables.tables[0])[12].values[5]), std::nullopt);
}

TEST(TableChanges, ShowsTheOldValueOnceWhenEveryFileHeldIt) {
  TableGame game;
  game.remove("OBUS");
  game.change(3, 0, std::string("Pak 40"), {"OBPZ", "OBBR", "OBMA", "OBJA"});
  NationTables tables = readNationTables();
  std::optional<FieldChange> change = changeTo(tables, 3, 0, std::string("Pak \x81"));
  ASSERT_TRUE(change);
  EXPECT_TRUE(change->everyFileAlike);
  EXPECT_EQ(change->before.size(), 4u);
  EXPECT_EQ(changeLine(*change), "weapon 3, weaponName: \"Pak 40\" -> \"Pak ü\"");
  game.change(3, 0, std::string("Pak 41"), {"OBJA"});
  change = changeTo(readNationTables(), 3, 0, std::string("Pak \x81"));
  EXPECT_EQ(changeLine(*change),
            "weapon 3, weaponName: OBPZ \"Pak 40\" -> \"Pak ü\", OBBR "
            "\"Pak 40\" -> \"Pak ü\", OBMA \"Pak 40\" -> \"Pak ü\", OBJA "
            "\"Pak 41\" -> \"Pak ü\"");
}

TEST(TableChanges, WritesEachChangeIntoEveryFileThatIsThere) {
  TableGame game;
  game.remove("OBMA");
  std::vector<FieldChange> changes = {{12, 6, std::uint8_t{0}, {}, false},
                                      {1, 0, std::string("Heavy Siege Gun"), {}, false},
                                      {245, 0, std::string(""), {}, false}};
  platform::NationFileAccess files;
  EXPECT_EQ(writeChanges(changes, files), std::vector<std::string>{});
  game.expect(12, 6, std::uint8_t{0});
  game.expect(1, 0, std::string("Heavy Siege Gun"));
  game.expect(245, 0, std::string(""));
  EXPECT_EQ(game.differences(), "");
}

TEST(TableChanges, TellsWhichFileDidNotTakeAChange) {
  TableGame game;
  RefusingFile files("OBJA");
  std::vector<FieldChange> changes = {{12, 6, std::uint8_t{0}, {}, false},
                                      {13, 7, std::uint8_t{1}, {}, false}};
  EXPECT_EQ(writeChanges(changes, files),
            (std::vector<std::string>{
                "weapon 12, range: not written: OBJA (Read-only file system)",
                "weapon 13, hvapValue: not written: OBJA (Read-only file system)"}));
  for (const char* name : {"OBPZ", "OBBR", "OBMA", "OBUS"}) {
    game.expect(12, 6, std::uint8_t{0}, {name});
    game.expect(13, 7, std::uint8_t{1}, {name});
  }
  EXPECT_EQ(game.differences(), "");
}

}  // namespace
}  // namespace table

// history and undo on the journal of a demo game: three changes by both programs undone byte for
// byte, and an undo refused where a field has changed since.
#include "table/history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/change_writer.h"
#include "table/command_line.h"
#include "table/table_test_game.h"

namespace table {
namespace {

using fixture::TableGame;
using testing_support::NationGame;

struct ToolRun {
  int status = -1;
  std::string out, err;
};

ToolRun tool(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  ToolRun run;
  run.status = runCommandLine(arguments, "test", out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Writes a table beside the game directory, never into it.
std::string modFile(const std::string& text) {
  std::ofstream("../mod.csv") << text;
  return "../mod.csv";
}

// An edit as the editor makes it: weapon 1's range.
void editorEdit(std::uint8_t range) {
  platform::NationFileAccess files;
  data::ChangeJournal journal;
  data::LockedGame game = data::lockGame(files);
  data::writeChange(game, data::changeOfEdit(data::FieldEdit::ofNumber(6001, range)),
                    {&files, &journal, "weapon-editor", {}, {}});
}

// Gives one byte of a nation file another value, as another program would.
void putByte(const std::string& file, std::streamoff offset, std::uint8_t byte) {
  std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
  stream.seekp(offset);
  stream.put(static_cast<char>(byte));
}

TEST(Undo, GivesBackEveryByteOfTheNewestChangesOfBothPrograms) {
  TableGame game;
  game.change(20, 6, std::uint8_t{3}, {"OBBR"});  // a difference for sync to mend
  NationGame before = NationGame::of(".");
  editorEdit(77);
  ASSERT_EQ(tool({"import", modFile("number,range,weaponName\n12,1,Foo\n")}).status, ExitSuccess);
  ASSERT_EQ(tool({"sync"}).status, ExitSuccess);
  ToolRun history = tool({"history"});
  EXPECT_EQ(history.status, ExitSuccess);
  EXPECT_EQ(history.out.find("weapon-table-sync"), history.out.find("UTC  ") + 5)
      << "newest first: " << history.out;
  EXPECT_NE(history.out.find("  weapon 20, range: OBBR 3 -> "), std::string::npos) << history.out;
  EXPECT_NE(history.out.find("weapon-editor\n  weapon 1, range: "), std::string::npos);
  ToolRun undo = tool({"undo", "--steps", "3"});
  EXPECT_EQ(undo.status, ExitSuccess) << undo.err;
  EXPECT_EQ(before.differences(), "") << undo.out << undo.err;
  // The undo is a change of its own, and the changes it undid are not undone twice.
  EXPECT_NE(tool({"history"}).out.find("weapon-table-undo (an undo)"), std::string::npos);
  EXPECT_EQ(tool({"undo"}).status, ExitInvalid);
}

TEST(Undo, RefusesWhereAFieldHasChangedSinceUnlessForced) {
  TableGame game;
  NationGame before = NationGame::of(".");
  ASSERT_EQ(tool({"import", modFile("number,range\n12,1\n")}).status, ExitSuccess);
  editorEdit(50);  // weapon 1 only: not the imported field
  game.change(12, 6, std::uint8_t{9}, {"OBMA"});
  NationGame changed = NationGame::of(".");
  ToolRun refused = tool({"undo", "--steps", "2"});
  EXPECT_EQ(refused.status, ExitInvalid);
  EXPECT_NE(refused.err.find("weapon 12, range in OBMA has changed since"), std::string::npos)
      << refused.err;
  EXPECT_EQ(changed.differences(), "") << "nothing undone";
  ToolRun dry = tool({"undo", "--steps", "2", "--force", "--dry-run"});
  EXPECT_EQ(dry.status, ExitSuccess);
  EXPECT_EQ(changed.differences(), "");
  EXPECT_EQ(tool({"undo", "--steps", "2", "--force"}).status, ExitSuccess);
  EXPECT_EQ(before.differences(), "");
}

// Changes of one field undone in one run are each checked against the bytes the newer undos leave:
// none has changed since, so no --force is needed; a change made after them still needs it.
TEST(Undo, UndoesSeveralChangesOfOneFieldInOneRun) {
  TableGame game;
  NationGame before = NationGame::of(".");
  ASSERT_EQ(tool({"import", modFile("number,range\n3,201\n")}).status, ExitSuccess);
  ASSERT_EQ(tool({"import", modFile("number,range,accuracy\n3,202,205\n")}).status, ExitSuccess);
  ASSERT_EQ(tool({"import", modFile("number,accuracy\n3,206\n")}).status, ExitSuccess);
  putByte("OBJA", 6003, 9);
  ToolRun refused = tool({"undo", "--steps", "3"});
  EXPECT_EQ(refused.status, ExitInvalid);
  EXPECT_NE(refused.err.find("weapon 3, range in OBJA has changed since"), std::string::npos)
      << refused.err;
  putByte("OBJA", 6003, 202);
  ToolRun undo = tool({"undo", "--steps", "3"});
  EXPECT_EQ(undo.status, ExitSuccess) << undo.err;
  EXPECT_EQ(before.differences(), "") << undo.out << undo.err;
}

// A sync writes only the file that differed; an import of the same field after it writes all five.
// Undone together, the files the sync left alone get back what they held before the import.
TEST(Undo, GivesBackTheFilesAnOlderChangeLeftAlone) {
  TableGame game;
  game.change(20, 6, std::uint8_t{3}, {"OBBR"});
  NationGame before = NationGame::of(".");
  ASSERT_EQ(tool({"sync"}).status, ExitSuccess);
  ASSERT_EQ(tool({"import", modFile("number,range\n20,201\n")}).status, ExitSuccess);
  ToolRun undo = tool({"undo", "--steps", "2"});
  EXPECT_EQ(undo.status, ExitSuccess) << undo.err;
  EXPECT_EQ(before.differences(), "") << undo.out << undo.err;
}

}  // namespace
}  // namespace table

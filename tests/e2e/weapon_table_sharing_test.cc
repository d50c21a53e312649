// The built weapon-table tool in the workflows of modders who share their mods: what
// spreadsheets and jq send, repairing one broken file, compares that carry every byte of the
// table, two mods on one field, and tables for reading and posting.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/table_game.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Each test sets up its own DemoGame, runs the tool on it as a separate process and checks exit
// status, output or both. Most then check the nation files: changes made by the test go through
// changeByte, changes wanted from the tool are announced with expectByte or expectInAll, and
// differences() must then return an empty string, so a byte changed unasked is caught as well as
// one left out. Tests that need a second game edit a copyOf the first, and patches are judged by
// comparing whole directories with sameFiles.
constexpr std::size_t NameOfWeaponOne = 15;
// Offsets count bytes from the start of a nation file, as the tool's own messages do:
// NameOfWeaponOne + 5 appears below as "table byte 20".
constexpr std::size_t AccuracyOfWeaponOne = 5751;

// The stream is a temporary, closed at the end of the statement, so the tool started next reads
// the complete text. An existing file is replaced, which lets a test edit a nation file as a
// string and put it back.
void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Unsigned because char may be signed: a byte of 200 would otherwise become "-56" in
// std::to_string and miss the number the tool prints. The offset must lie inside the file.
std::uint8_t byteAt(const fs::path& file, std::size_t offset) {
  return static_cast<std::uint8_t>(fileText(file)[offset]);
}

// Says that bytes from an offset on should hold the text in all five files.
void expectInAll(DemoGame& game, std::size_t offset, const std::string& bytes) {
  // The length comes from the string and not from a terminator, so a closing zero is expected like
  // any other byte. An empty string sets no expectation.
  for (const char* name : NationFileNames) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      game.expectByte(name, offset + at, bytes[at]);
    }
  }
}

// One import and its outcome. Rows with status 1 leave offset and bytes empty, since nothing may
// be written then. An empty message demands nothing, because find("") succeeds at position 0 in
// any string.
struct SheetCase {
  const char* name;
  std::string text;
  std::vector<std::string> options;
  int status;
  std::size_t offset;  // where the bytes go, in all five files, when the import writes
  std::string bytes;
  const char* message;  // what standard error must hold
};

TEST(WeaponTableSheets, ImportsWhatSpreadsheetsAndJqSend) {
  // The bytes are raw table values: \x63 is 99. Strings with zero bytes inside get an explicit
  // length, as a plain literal would end at the first zero; the 13 of the Pak name is twelve
  // characters and the closing zero. In the quote row the outer quotes delimit the cell and the
  // four inner ones stand for two; such a cell empties the name, so a lone zero is expected.
  const SheetCase cases[] = {
      {"a notes column and one passed over by name",
       "number,range,#notes,newAP\n1,99,hi,5\n",
       {"--ignore-column", "newAP"},
       0,
       RangeOfWeaponOne,
       "\x63",
       ""},
      {"another unknown column",
       "number,range,newAP\n1,99,5\n",
       {},
       1,
       0,
       "",
       "unknown column \"newAP\"\n"},
      {"the columns it knows",
       "number,range,newAP\n1,99,5\n",
       {},
       1,
       0,
       "",
       "the columns are number, weaponName, projectileSize"},
      {"a last record without a line break",
       "number,range\n1,99",
       {},
       0,
       RangeOfWeaponOne,
       "\x63",
       ""},
      {"decimal commas in a comma-separated file",
       "number,range\n1,\"95,5\"\n",
       {},
       1,
       0,
       "",
       "hint: the numbers seem to have decimal commas: if the file is separated by ';', give "
       "--separator ';'\n"},
      {"an xlsx file",
       std::string("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml",
       {},
       1,
       0,
       "",
       "a spreadsheet file: save it as CSV (UTF-8)\n"},
      {"a cell of two quote characters",
       "number,weaponName\n1,\"\"\"\"\"\"\n",
       {},
       0,
       NameOfWeaponOne,
       std::string(1, '\0'),
       ""},
      {"a dot and three digits in a ';' file",
       "number;range\n1;2.000\n",
       {},
       1,
       0,
       "",
       "range: 2.000 could be 2 or 2000: write it without the dot\n"},
      {"a decimal comma in a ';' file",
       "number;range\n1;99,0\n",
       {},
       0,
       RangeOfWeaponOne,
       "\x63",
       ""},
      {"an exponent in JSON",
       "[{\"number\":1,\"range\":9.9e1}]",
       {},
       0,
       RangeOfWeaponOne,
       "\x63",
       ""},
      {"jq's @tsv escapes",
       "number\tweaponName\n1\tPak \"40\" \\\\ x\n",
       {},
       0,
       NameOfWeaponOne,
       std::string("Pak \"40\" \\ x\0", 13),
       ""},
  };
  for (const SheetCase& each : cases) {
    DemoGame game;
    writeText(game.path() / "sheet", each.text);
    std::vector<std::string> arguments = {"import", (game.path() / "sheet").string()};
    arguments.insert(arguments.end(), each.options.begin(), each.options.end());
    arguments.push_back(game.game().string());
    PlainRunResult run = runTool(arguments);
    EXPECT_EQ(run.status, ExitStatus::exited(each.status)) << each.name << "\n" << run.err;
    EXPECT_NE(run.err.find(each.message), std::string::npos) << each.name << "\n" << run.err;
    // A refused sheet sets no expectation, so the check of differences() below then means that no
    // nation file changed.
    if (each.status == 0) expectInAll(game, each.offset, each.bytes);
    EXPECT_EQ(game.differences(), "") << each.name;
  }
}

TEST(WeaponTableSheets, WarnsOfNamesASpreadsheetTurnedIntoNumbersOrDates) {
  // Each pair is the name held first and what a spreadsheet made of it: 007 loses its zeros, 1E3
  // becomes the number 1000, and 1/2 becomes a date in two spellings.
  const std::vector<std::vector<std::string>> cases = {
      {"007", "7"}, {"1E3", "1000"}, {"1/2", "02/01/2026"}, {"1/2", "2-Jan"}};
  for (const std::vector<std::string>& each : cases) {
    DemoGame game;
    writeText(game.path() / "held.csv", "number,weaponName\n1," + each[0] + "\n");
    writeText(game.path() / "sheet.csv", "number,weaponName\n1," + each[1] + "\n");
    // The warning depends on the name already in the files, so the second import means nothing
    // unless this one succeeded.
    ASSERT_EQ(runTool({"import", (game.path() / "held.csv").string(), game.game().string()}).status,
              ExitStatus::exited(0));
    PlainRunResult run =
        runTool({"import", (game.path() / "sheet.csv").string(), game.game().string()});
    EXPECT_EQ(run.status, ExitStatus::exited(0)) << each[0];
    EXPECT_NE(run.err.find("warning: line 2, weapon 1, weaponName: \"" + each[1] +
                           "\" looks like a spreadsheet's number or date for \"" + each[0] + "\""),
              std::string::npos)
        << run.err;
    expectInAll(game, NameOfWeaponOne, each[1] + std::string(1, '\0'));
  }
}

TEST(WeaponTableRepair, TheLoneBrokenFileIsNamedAndRepairedByTheMajority) {
  DemoGame game;
  // changeByte also counts as an expected change, so damage done by the test itself does not show
  // up in differences(). OBPZ now holds 7 against 41 in the other four.
  game.changeByte("OBPZ", RangeOfWeaponOne, 7);
  std::string dir = game.game().string();
  const std::string warning =
      "weapon-table: warning: weapon 1 \"57mm Gun\", range: OBPZ alone holds 7, every other "
      "file 41\n";
  PlainRunResult diff = runTool({"diff", dir});
  EXPECT_NE(diff.out.find("OBUS 41; apart from the majority: OBPZ\n"), std::string::npos)
      << diff.out;
  // The dry run must leave the 7 in place, because the --majority run below has to report "OBPZ 7
  // -> 41".
  PlainRunResult dry = runTool({"sync", "--dry-run", dir});
  EXPECT_EQ(dry.status, ExitStatus::exited(0));
  EXPECT_NE(dry.err.find(warning), std::string::npos) << dry.err;
  PlainRunResult majority = runTool({"sync", "--majority", dir});
  EXPECT_EQ(majority.status, ExitStatus::exited(0)) << majority.err;
  EXPECT_EQ(majority.out, "weapon 1, range: OBPZ 7 -> 41\n");
  game.expectByte("OBPZ", RangeOfWeaponOne, 41);
  EXPECT_EQ(game.differences(), "");
}

TEST(WeaponTableRepair, WithoutAMajorityNothingIsWritten) {
  DemoGame game;
  // Two files get 7, two get 8 and OBUS keeps 41, so the commonest values reach two files of five,
  // short of a majority.
  game.changeByte("OBPZ", RangeOfWeaponOne, 7);
  game.changeByte("OBBR", RangeOfWeaponOne, 7);
  game.changeByte("OBMA", RangeOfWeaponOne, 8);
  game.changeByte("OBJA", RangeOfWeaponOne, 8);
  PlainRunResult run = runTool({"sync", "--majority", game.game().string()});
  EXPECT_EQ(run.status, ExitStatus::exited(1));
  EXPECT_EQ(run.err,
            "weapon-table: weapon 1 \"57mm Gun\", range: OBPZ 7, OBBR 7, OBMA 8, OBJA 8, OBUS 41\n"
            "weapon-table: no value is held by most of the files in these fields; nothing was "
            "written (sync --from NAME takes them from one file)\n");
  EXPECT_EQ(game.differences(), "");
}

// A mod that changed name bytes behind the zero and a value: its patch with --bytes gives the
// mod's files byte for byte, its reverse gives the base back, and a patch applied twice says so.
TEST(WeaponTableHonestCompare, APatchWithBytesReproducesTheTable) {
  DemoGame game;
  fs::path mod = copyOf(game, "mod");
  writeText(game.path() / "mod.csv", "number,weaponName,range\n1,Gu,99\n");
  ASSERT_EQ(runTool({"import", (game.path() / "mod.csv").string(), mod.string()}).status,
            ExitStatus::exited(0));
  for (const char* name : NationFileNames) {
    std::string bytes = fileText(mod / name);
    // The import put "Gu" and its zero at bytes 15 to 17, so byte 20 lies past the end of the
    // name. 'q' is 113, the number sought in the text comparison below.
    bytes[NameOfWeaponOne + 5] = 'q';  // behind the name's zero
    bytes[3] = 9;                      // in no field at all
    writeText(mod / name, bytes);
  }
  std::string base = game.game().string();
  PlainRunResult text = runTool({"compare", base, mod.string()});
  EXPECT_EQ(text.status, ExitStatus::exited(1));
  EXPECT_NE(text.out.find("table byte 3: "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("table byte 20: " + std::to_string(byteAt(game.game() / "OBPZ", 20)) +
                          " -> 113\n"),
            std::string::npos)
      << text.out;
  // Without --bytes the patch holds field values alone and the tool must say what it leaves out.
  // The count of 2 stands for bytes 3 and 20; it also shows that the import left the old bytes
  // behind the new name's zero as they were, or more would differ.
  PlainRunResult fieldsOnly = runTool({"compare", "--format", "csv", base, mod.string()});
  EXPECT_NE(fieldsOnly.err.find("2 bytes of the table outside the fields differ as well, and the "
                                "patch leaves them out (--bytes puts them in)"),
            std::string::npos)
      << fieldsOnly.err;
  for (const char* format : {"csv", "json"}) {
    PlainRunResult patch = runTool({"compare", "--bytes", "--format", format, base, mod.string()});
    PlainRunResult reverse =
        runTool({"compare", "--bytes", "--format", format, mod.string(), base});
    fs::path target = copyOf(game, std::string("target-") + format);
    PlainRunResult applied = runTool({"import", "-", target.string()}, patch.out);
    EXPECT_EQ(applied.status, ExitStatus::exited(0)) << applied.err << patch.out;
    EXPECT_TRUE(sameFiles(target, mod)) << format << patch.out;
    // The target now holds the patch's new values instead of its old ones, which must count as
    // already done and not as a conflict.
    PlainRunResult again = runTool({"import", "-", target.string()}, patch.out);
    EXPECT_EQ(again.out, "Nothing needed changing: the nation files hold these values already\n");
    PlainRunResult back = runTool({"import", "-", target.string()}, reverse.out);
    EXPECT_EQ(back.status, ExitStatus::exited(0)) << back.err << reverse.out;
    EXPECT_TRUE(sameFiles(target, game.game())) << format << reverse.out;
  }
}

TEST(WeaponTableHonestCompare, SaysWhereAGamesFilesDisagree) {
  DemoGame game;
  fs::path mod = copyOf(game, "mod");
  std::string bytes = fileText(mod / "OBBR");
  bytes[RangeOfWeaponOne] = 5;
  // Read from the file, so this must come before writeText replaces it.
  std::string tail = std::to_string(byteAt(mod / "OBBR", NameOfWeaponOne + 12));
  // Byte 15 + 12 = 27. The name "57mm Gun" takes bytes 15 to 22 and its zero 23, so this byte
  // belongs to no visible name and is reported by position.
  bytes[NameOfWeaponOne + 12] = 'q';
  writeText(mod / "OBBR", bytes);
  PlainRunResult run = runTool({"compare", game.game().string(), mod.string()});
  EXPECT_EQ(run.status, ExitStatus::exited(1));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "weapon-table: " + mod.string() +
                         ": its nation files disagree in 1 field:\nweapon-table: " + mod.string() +
                         ": weapon 1 \"57mm Gun\", range: OBPZ 41, OBBR 5, OBMA 41, OBJA 41, "
                         "OBUS 41; apart from the majority: OBBR\nweapon-table: table byte 27: "
                         "OBBR " +
                         tail +
                         " -> 113; the other files unchanged; no patch carries "
                         "it\n");
}

TEST(WeaponTableTwoMods, SkipConflictsWritesTheRestAndNamesWhatItSkipped) {
  DemoGame game;
  std::string accuracy = std::to_string(byteAt(game.game() / "OBPZ", AccuracyOfWeaponOne));
  // One file holding 50 instead of the patch's old value 41 is enough to keep the range from being
  // written in all five.
  game.changeByte("OBUS", RangeOfWeaponOne, 50);
  writeText(game.path() / "patch.csv",
            "number,range,old.range,accuracy,old.accuracy\n1,99,41,3," + accuracy + "\n");
  PlainRunResult run = runTool(
      {"import", "--skip-conflicts", (game.path() / "patch.csv").string(), game.game().string()});
  EXPECT_EQ(run.status, ExitStatus::exited(1));
  EXPECT_NE(run.err.find("skipped: line 2, weapon 1, range: the old value is 41, but OBUS holds "
                         "50; the new value is 99\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "weapon 1, accuracy: " + accuracy + " -> 3\n");
  expectInAll(game, AccuracyOfWeaponOne, "\x03");
  // Expected are the new accuracy and the 50 set above, so this also proves the range untouched in
  // the four files where the old value did match.
  EXPECT_EQ(game.differences(), "");
}

TEST(WeaponTableReading, DumpsAChoiceOfWeaponsAndFieldsFromAFileOrStandardInput) {
  DemoGame game;
  // The order asked for has no effect: weapons and columns come out in table order, and the number
  // column is put in front unasked.
  PlainRunResult chosen =
      runTool({"dump", "--weapons", "2,1", "--fields", "range,weaponName", game.game().string()});
  EXPECT_EQ(chosen.out, "number,weaponName,range\n1,57mm Gun,41\n2,105mm AT Gun,170\n");
  // In the shell line $0 is the tool and $1 the nation file, which arrives as standard input and
  // must dump like the same file chosen by name.
  PlainRunResult piped = runShell("exec \"$0\" dump - < \"$1\"", {(game.game() / "OBJA").string()});
  EXPECT_EQ(piped.out, runTool({"dump", "--file", "OBJA", game.game().string()}).out);
  PlainRunResult markdown = runTool({"dump", "--format", "markdown", "--weapons", "1", "--fields",
                                     "range", game.game().string()});
  EXPECT_EQ(markdown.out, "| number | range |\n| --- | --- |\n| 1 | 41 |\n");
  PlainRunResult wrong = runTool({"dump", "--weapons", "20-3", game.game().string()});
  EXPECT_EQ(wrong.status, ExitStatus::exited(2));
  EXPECT_EQ(wrong.err, "weapon-table: --weapons: the range 20-3 runs backwards\n");
}

}  // namespace
}  // namespace e2e

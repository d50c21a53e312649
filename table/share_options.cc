/*
 * Declares command line options and ties each to a member of ShareOptions; nothing is merged or
 * read here. CLI11 keeps references to those members and fills them when the command line is
 * parsed. The ShareOptions object must therefore stay in place, and alive, from these calls until
 * parsing is done. An option that is not given leaves its member at the default.
 */
#include "table/share_options.h"

namespace table {

namespace {

constexpr const char* MergeDriverDetails =
    "A merge driver for git: merges one nation file three ways, field by field over the weapon\n"
    "table, and writes the result into OURS. A field changed on one side only takes that change;\n"
    "the same change on both sides is taken once; different changes to one field are a conflict,\n"
    "named on standard error with the weapon, the field and the three values, and the field\n"
    "keeps our value. Bytes outside the fields merge only where one side alone changed them.\n"
    "Set it up with\n"
    "  git config merge.weapons.driver \"weapon-table merge-driver %O %A %B %P\"\n"
    "and 'OBPZ merge=weapons' (and so on for each file) in .gitattributes.\n"
    "Exit status: 0 merged; 1 conflicts (git then marks the file); 2 a file that cannot be read\n"
    "or written.";

}  // namespace

// The subcommand belongs to app; the pointer returned lets the caller ask whether it was chosen.
CLI::App* addMergeDriver(CLI::App& app, ShareOptions& options) {
  CLI::App* command =
      app.add_subcommand("merge-driver", "Merge three versions of a nation file, for git");
  command->footer(MergeDriverDetails);
  // Must come before the add_option calls, which bind to the three elements by reference. Resizing
  // the vector later could move them and leave the options writing to freed memory.
  options.mergeFiles.resize(3);
  command->add_option("BASE", options.mergeFiles[0], "git's %O: the common version")->required();
  command->add_option("OURS", options.mergeFiles[1], "git's %A: ours, where the merge goes")
      ->required();
  command->add_option("THEIRS", options.mergeFiles[2], "git's %B: theirs")->required();
  // Not required, unlike the three files before it: without it mergePath stays empty.
  command->add_option("PATH", options.mergePath, "git's %P: the file's name, for messages");
  return command;
}

// Both texts are stored as typed; selectionOf splits and checks them, and takes an empty text as
// all.
void addDumpSelection(CLI::App& dump, ShareOptions& options) {
  dump.add_option("--weapons", options.weapons,
                  "the weapons to print, as numbers and ranges: 1-20,33 (default: all)");
  dump.add_option("--fields", options.fields,
                  "the fields to print, by name: weaponName,range (default: all)");
}

void addSyncMajority(CLI::App& sync, ShareOptions& options) {
  sync.add_flag("--majority", options.majority,
                "take each field from the value most of the files hold, not from one file");
}

// A vector option would by default take several values in a row. With extra arguments off, each
// --ignore-column takes one, so a file name after it is not swallowed as another column; repeating
// the option adds to the list.
void addImportChoices(CLI::App& import, ShareOptions& options) {
  import.add_flag("--skip-conflicts", options.skipConflicts,
                  "write the fields whose old value matches and list the others (exit 1)");
  import
      .add_option("--ignore-column", options.ignored,
                  "a column (or JSON key) to pass over, such as a notes column; may be repeated")
      ->allow_extra_args(false);
}

void addCompareBytes(CLI::App& compare, ShareOptions& options) {
  compare.add_flag("--bytes", options.bytes,
                   "put the table's bytes outside the fields into the patch, as offset, byte and "
                   "old.byte");
}

}  // namespace table

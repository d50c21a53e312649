#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

// The options of weapon-table for sharing mods: the merge driver for git, the choice of weapons
// and fields of a dump, and how sync, compare and import treat what does not agree.
namespace table {

struct ShareOptions {
  std::vector<std::string> mergeFiles;  // merge-driver: BASE, OURS, THEIRS
  std::string mergePath;                // merge-driver: the file's path in the repository
  std::string weapons;                  // dump: "1-20,33"; empty: all
  std::string fields;                   // dump: "weaponName,range"; empty: all
  bool majority = false;                // sync: take what most files hold
  bool skipConflicts = false;           // import: write what matches, list the rest
  std::vector<std::string> ignored;     // import: columns to pass over
  bool bytes = false;                   // compare: the table's other bytes into the patch
};

// Adds the merge-driver subcommand and gives it.
CLI::App* addMergeDriver(CLI::App& app, ShareOptions& options);

// Adds the options of dump, sync and import that ShareOptions holds.
void addDumpSelection(CLI::App& dump, ShareOptions& options);
void addSyncMajority(CLI::App& sync, ShareOptions& options);
void addImportChoices(CLI::App& import, ShareOptions& options);
void addCompareBytes(CLI::App& compare, ShareOptions& options);

}  // namespace table

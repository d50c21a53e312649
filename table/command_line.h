#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// weapon-table's command line: its subcommands, options and messages.
namespace table {

// Runs the command line given by the arguments after the program's name: the help, the version
// (as "weapon-table VERSION") or one subcommand, whose report goes to `out` and whose messages go
// to `err`. A wrong command line is named on `err` with a pointer to the help. Gives the exit
// status of the run (ExitSuccess, ExitFailure or ExitInvalid, as the help describes them).
// `written`, when given, is set to what the run changed on disk before its report ("the changes
// were written"), or nullptr when it changed nothing.
int runCommandLine(const std::vector<std::string>& arguments, std::string_view version,
                   std::ostream& out, std::ostream& err, const char** written = nullptr);

}  // namespace table

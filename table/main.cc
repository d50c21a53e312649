// weapon-table: the command-line companion of weapon-editor for the same nation files. It reads
// and writes them with the editor's own field table, read rules and edit propagation.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include "platform/standard_descriptors.h"
#include "table/command_line.h"
#include "table/commands.h"

namespace {

// Writes the whole report to standard output; the errno of the write that failed, or 0.
int writeReport(const std::string& report) {
  std::size_t done = 0;
  while (done < report.size()) {
    ssize_t count = write(STDOUT_FILENO, report.data() + done, report.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return count < 0 ? errno : EIO;
    done += static_cast<std::size_t>(count);
  }
  return 0;
}

// The report goes out in one piece at the end, and every write and the close of standard output
// are checked, so that a dump into a full disk or /dev/full never ends with status 0. A closed
// pipe ends the program by SIGPIPE, quietly, as it does other tools. `written` says what was
// written before the report (nullptr: nothing); then a lost report is a failure after writing
// began, status 2, and the message says that the files did change.
int finishOutput(int status, const std::string& report, const char* written) {
  int error = writeReport(report);
  std::cout.flush();
  if (error == 0 && (!std::cout || fflush(stdout) != 0)) error = errno != 0 ? errno : EIO;
  if (fclose(stdout) != 0 && error == 0) error = errno;
  if (error == 0) return status;
  if (written != nullptr) {
    std::cerr << "weapon-table: " << written
              << ", but the report could not be: " << std::strerror(error) << '\n';
    return table::ExitFailure;
  }
  std::cerr << "weapon-table: cannot write the output: " << std::strerror(error) << '\n';
  return status == table::ExitSuccess ? table::ExitInvalid : status;
}

}  // namespace

// Every input is bounded so that it fits in far less memory than a system has; a system that
// still gives out ends the run with a message, never with an abort.
int main(int argc, char** argv) {
  platform::openMissingStandardDescriptors();
  std::ostringstream report;
  const char* written = nullptr;
  try {
    int status = table::runCommandLine({argv + 1, argv + argc}, WEAPON_TABLE_VERSION, report,
                                       std::cerr, &written);
    return finishOutput(status, std::move(report).str(), written);
  } catch (const std::bad_alloc&) {
    static constexpr char Message[] = "weapon-table: out of memory\n";
    // The message needs no memory of its own.
    ssize_t ignored = write(STDERR_FILENO, Message, sizeof Message - 1);
    (void)ignored;
    return table::ExitFailure;
  }
}

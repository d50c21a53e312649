/*
 * Runs one queued task per call: the task number picks the table command, string streams catch its
 * output and messages, and both go back to the page with the status.
 */
#include "web/table_tasks.h"

#include <sstream>
#include <string>
#include <vector>

#include "platform/nation_file.h"
#include "table/commands.h"
#include "web/host_calls.h"

namespace web {

namespace {

table::ImportSource importSource() {
  table::ImportSource source;
  // The extra char keeps the buffer from being empty at size 0; the assign below drops it again.
  std::vector<char> text(static_cast<std::size_t>(web_task_text_size()) + 1);
  char name[256] = {};
  web_task_text(text.data(), name, sizeof name);
  source.text.assign(text.data(), text.size() - 1);
  source.name = name;
  return source;
}

}  // namespace

void runTableTask() {
  int task = web_take_task();
  std::ostringstream out;
  std::ostringstream err;
  // Stays the outcome for a task number that matches no branch, with both texts empty.
  int status = table::ExitFailure;
  if (task == DumpCsv) {
    status = table::runDump(platform::NationFileNames[0], table::TableFormat::Csv, out, err);
  } else if (task == ImportDryRun || task == Import) {
    platform::NationFileAccess files;
    table::WriteOptions options{.dryRun = task == ImportDryRun, .files = &files};
    status = table::runImport(importSource(), options, out, err);
  }
  std::string printed = out.str();
  std::string messages = err.str();
  web_task_done(status, printed.data(), static_cast<int>(printed.size()), messages.data(),
                static_cast<int>(messages.size()));
}

}  // namespace web

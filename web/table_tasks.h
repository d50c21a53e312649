#pragma once

// The page's weapon-table buttons: dump and import, run by the same code as the command-line
// tool on the game the editor runs on.
namespace web {

// Runs the task the page queued and hands the page its outcome.
void runTableTask();

}  // namespace web

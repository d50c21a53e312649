// Benchmarks of the built editor on a pseudo-terminal of 80x25, read back through libvterm, on
// numbered nation files of 7 KB and of 100 MB and on the demo game, beside Debian's hexedit on a
// file of 7 KB and beside the floor, a raw-mode echo of each key; then the editor alone: its
// edit with the game directory and the journal folder on a disk and on tmpfs, and a flood of
// input. Prints the figures as plain text with the goals.
//
// usage: editor_bench WEAPON_EDITOR RAW_ECHO WEAPON_TABLE DISK_DIR TMPFS_DIR
// (the game directories and journal folders of the edits alone are made in DISK_DIR and
// TMPFS_DIR; an empty one is left out)

#include <cstdio>
#include <string>

#include "bench/alone.h"
#include "bench/game.h"
#include "bench/print.h"
#include "bench/runs.h"
#include "bench/tool_runs.h"

namespace {

using bench::AllFigures;
using bench::AllSizes;

constexpr const char* Usage =
    "usage: editor_bench WEAPON_EDITOR RAW_ECHO WEAPON_TABLE DISK_DIR TMPFS_DIR\n";

void progress(const char* what) {
  std::fprintf(stderr, "editor_bench: %s\n", what);
}

bool measureWaits(const std::string& editor, const std::string& hexedit, const std::string& echo,
                  AllFigures& figures) {
  progress("every wait, 10 s side by side");
  std::optional<bench::IdleFigures> idle = bench::measureIdle(editor, hexedit, echo);
  if (!idle) return false;
  figures.idle = *idle;
  return true;
}

// Without valgrind or strace their figures stay empty.
void measureUnderTools(const std::string& editor, const std::string& hexedit, AllFigures& figures) {
  progress("instructions under callgrind, system calls under strace");
  for (std::size_t index = 0; index < AllSizes.size(); ++index) {
    figures.instructions[index] = bench::editorInstructionsPerStep(editor, AllSizes[index]);
    figures.syscalls[index] = bench::editorSyscalls(editor, AllSizes[index]);
  }
  figures.hexeditInstructions = bench::hexeditInstructionsPerRow(hexedit);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::string editor = argv[1];
  std::string echo = argv[2];
  bench::useWeaponTable(argv[3]);
  bench::Places places{argv[4], argv[5]};
  std::string hexedit = bench::findHexedit();
  AllFigures figures;
  if (hexedit.empty()) progress("hexedit is not installed: its column stays empty");
  if (!bench::measurePrograms(editor, hexedit, echo, figures) ||
      !measureWaits(editor, hexedit, echo, figures) ||
      !bench::measureAlone(editor, hexedit, echo, places, figures)) {
    std::fprintf(stderr, "editor_bench: a program did not show the expected frames\n");
    return 1;
  }
  measureUnderTools(editor, hexedit, figures);
  bench::printFigures(figures);
  return 0;
}

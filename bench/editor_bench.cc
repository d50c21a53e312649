// Benchmarks of the built editor on a pseudo-terminal of 80x25, read back through libvterm, on
// nation files of 7 KB and of 100 MB, beside Debian's hexedit on a file of the same size and
// beside the floor, a raw-mode echo of each key. Prints the figures as plain text with the goals.
//
// usage: editor_bench PATH_TO_WEAPON_EDITOR PATH_TO_RAW_ECHO

#include <cstdio>
#include <string>

#include "bench/game.h"
#include "bench/print.h"
#include "bench/runs.h"
#include "bench/tool_runs.h"

namespace {

using bench::AllFigures;
using bench::NationSize;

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

// Without valgrind the figures stay empty.
void measureInstructions(const std::string& editor, const std::string& hexedit,
                         AllFigures& figures) {
  progress("instructions under callgrind");
  figures.instructionsSmall = bench::editorInstructionsPerStep(editor, NationSize::Small);
  figures.instructionsLarge = bench::editorInstructionsPerStep(editor, NationSize::Large);
  figures.hexeditInstructions = bench::hexeditInstructionsPerRow(hexedit);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: editor_bench PATH_TO_WEAPON_EDITOR PATH_TO_RAW_ECHO\n");
    return 2;
  }
  std::string editor = argv[1];
  std::string echo = argv[2];
  std::string hexedit = bench::findHexedit();
  AllFigures figures;
  if (hexedit.empty()) progress("hexedit is not installed: its column stays empty");
  if (!bench::measurePrograms(editor, hexedit, echo, figures) ||
      !measureWaits(editor, hexedit, echo, figures)) {
    std::fprintf(stderr, "editor_bench: a program did not show the expected frames\n");
    return 1;
  }
  measureInstructions(editor, hexedit, figures);
  bench::printFigures(figures);
  return 0;
}

/*
 * Measures start-up by launching each program afresh in a pseudo-terminal of its own and taking
 * its complete first frame. measureStartups gets its list from programs, which ties each way of
 * starting to the place where the summary goes, and startOnce adds one frame per launch to that
 * program's own list. Summaries are written only after the last round, so a launch that fails ends
 * the measurement with the figures untouched.
 */
#include "bench/startups.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "bench/game.h"
#include "e2e/title_screen.h"

namespace bench {

namespace {

constexpr int StartupRounds = 20;

// How to start a program, and what its complete first frame shows.
struct Program {
  e2e::SessionOptions options;
  std::function<bool(const e2e::TempDirectory&)> prepare;
  std::function<bool(const e2e::PtyTerminal&)> started;
  // Points into the caller's AllFigures, which must outlive the list of programs.
  FrameSummary* figure = nullptr;
  std::vector<Frame> frames;
};

Program editorOn(const std::string& editor, NationSize size, FrameSummary& figure) {
  return Program{programOptions(editor),
                 [size](const e2e::TempDirectory& directory) { return writeGame(directory, size); },
                 e2e::showsTitle,
                 &figure,
                 {}};
}

std::vector<Program> programs(const std::string& editor, const std::string& hexedit,
                              const std::string& echo, AllFigures& f) {
  std::vector<Program> all;
  for (std::size_t index = 0; index < AllSizes.size(); ++index) {
    all.push_back(editorOn(editor, AllSizes[index], f.editors[index].startup));
  }
  // hexedit needs both a path to start and a figure to fill; without either it is left out and the
  // others still run.
  if (!hexedit.empty() && f.hexedit) {
    all.push_back(
        {hexeditOptions(hexedit), writeHexeditFile, hexeditStarted, &f.hexedit->startup, {}});
  }
  all.push_back({programOptions(echo),
                 [](const e2e::TempDirectory&) { return true; },
                 floorReady,
                 &f.floor.startup,
                 {}});
  return all;
}

bool startOnce(Program& program) {
  e2e::PtyTerminal terminal(program.options);
  // The files have to be in place before firstFrame, and the directory to write them to comes with
  // the terminal.
  if (!program.prepare(terminal.gameDirectory())) return false;
  std::optional<Frame> frame = firstFrame(terminal, [&] { return program.started(terminal); });
  if (frame) program.frames.push_back(*frame);
  return frame.has_value();
}

}  // namespace

bool measureStartups(const std::string& editor, const std::string& hexedit, const std::string& echo,
                     AllFigures& figures) {
  std::fprintf(stderr, "editor_bench: start-up, %d rounds\n", StartupRounds);
  std::vector<Program> all = programs(editor, hexedit, echo, figures);
  for (int round = 0; round < StartupRounds; ++round) {
    // Taking turns spreads a change in the machine's load over all programs instead of charging it
    // to one.
    for (Program& program : all) {
      if (!startOnce(program)) return false;
    }
  }
  for (Program& program : all) *program.figure = summarize(program.frames);
  figures.loads.startup = loadAverage();
  return true;
}

}  // namespace bench

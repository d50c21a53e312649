#include "bench/alone.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "bench/flood.h"
#include "bench/game.h"
#include "bench/walks.h"

namespace bench {

namespace {

constexpr int Steps = 20;
constexpr int PlaceEdits = 50;
static_assert(PlaceEdits % 2 == 0);
constexpr const char* EnvProgram = "/usr/bin/env";

// Takes the steps one after the other, each once the one before has shown its frame.
bool walk(e2e::PtyTerminal& terminal, Step (*step)(e2e::PtyTerminal&, int), int count) {
  for (int index = 0; index < count; ++index) {
    Step next = step(terminal, index);
    if (!next.act() || !terminal.waitFor(next.done)) return false;
  }
  return terminal.waitSettled(QuietGap);
}

// The editor alone: to the weapon screen, one edit, n steps, then its memory.
bool editorMemory(const std::string& editor, NationSize size, Memory& memory) {
  e2e::PtyTerminal terminal(programOptions(editor));
  if (!startOnWeaponScreen(terminal, size) || !walk(terminal, walks::edit, 2) ||
      !walk(terminal, walks::next, Steps)) {
    return false;
  }
  memory = readMemory(terminal.pid());
  return true;
}

bool peerMemory(e2e::SessionOptions options, bool (*start)(e2e::PtyTerminal&),
                Step (*step)(e2e::PtyTerminal&, int), Memory& memory) {
  e2e::PtyTerminal terminal(std::move(options));
  if (!start(terminal) || !walk(terminal, step, Steps)) return false;
  memory = readMemory(terminal.pid());
  return true;
}

// Puts the game directories of the sessions made meanwhile under `base` (they are made under
// the system's temporary directory, TMPDIR), and back as it was after.
class TemporaryBase {
 public:
  explicit TemporaryBase(const std::string& base) {
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) old_ = old;
    setenv("TMPDIR", base.c_str(), 1);
  }
  ~TemporaryBase() {
    if (old_) {
      setenv("TMPDIR", old_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TemporaryBase(const TemporaryBase&) = delete;
  TemporaryBase& operator=(const TemporaryBase&) = delete;

 private:
  std::optional<std::string> old_;
};

// The editor with its journal folder (XDG_STATE_HOME) in `journals`, set by env in front of it:
// the harness gives every program the run's own folder, and a program reads a variable given
// twice from its first place, which env replaces.
e2e::SessionOptions withJournalsIn(const std::string& editor, const e2e::TempDirectory& journals) {
  return programOptions(EnvProgram, {"XDG_STATE_HOME=" + journals.path().string(), editor});
}

// The editor alone on 7 KB files with its game directory and its journal folder under `base`:
// edits from rest (the value and Enter to the redrawn weapon screen, and the CPU of g and the
// value together), then edits back to back.
std::optional<EditorFigures> editPlace(const std::string& editor, const std::string& base) {
  if (base.empty()) return std::nullopt;
  TemporaryBase place(base);
  e2e::TempDirectory journals;
  e2e::PtyTerminal terminal(withJournalsIn(editor, journals));
  if (journals.path().empty() || !startOnWeaponScreen(terminal, NationSize::Small)) {
    return std::nullopt;
  }
  std::vector<Frame> frames;
  for (int index = 0; index < 2 * PlaceEdits; ++index) {
    std::optional<Frame> frame = frameOf(terminal, walks::edit(terminal, index));
    if (!frame) return std::nullopt;
    frames.push_back(*frame);
  }
  EditorFigures figures;
  figures.edit = summarizeWhere(frames, [](std::size_t i) { return i % 2 == 1; });
  figures.editCpu = trimmedCpu(frames, 2);
  // PlaceEdits is even, so the first value differs from the last one of the edits before.
  std::optional<double> burst =
      burstCpu(terminal, 2 * PlaceEdits, [&terminal](int i) { return walks::edit(terminal, i); });
  if (!burst) return std::nullopt;
  figures.burstEditCpu = *burst * 2;
  return figures;
}

}  // namespace

bool measureAlone(const std::string& editor, const std::string& hexedit, const std::string& echo,
                  const Places& places, AllFigures& figures) {
  std::fprintf(stderr, "editor_bench: memory, edits on disk and on tmpfs, each program alone\n");
  for (std::size_t index = 0; index < AllSizes.size(); ++index) {
    if (!editorMemory(editor, AllSizes[index], figures.editors[index].memory)) return false;
  }
  if (!peerMemory(programOptions(echo), startFloor, walks::echo, figures.floor.memory)) {
    return false;
  }
  if (figures.hexedit && !peerMemory(hexeditOptions(hexedit), startHexedit, walks::hexeditRow,
                                     figures.hexedit->memory)) {
    return false;
  }
  figures.editPlaces.disk = editPlace(editor, places.disk);
  figures.editPlaces.tmpfs = editPlace(editor, places.tmpfs);
  figures.flood = measureFlood(editor);
  figures.loads.alone = loadAverage();
  return (places.disk.empty() || figures.editPlaces.disk) &&
         (places.tmpfs.empty() || figures.editPlaces.tmpfs) && figures.flood;
}

}  // namespace bench

#include "bench/alone.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "bench/game.h"
#include "bench/walks.h"

namespace bench {

namespace {

constexpr int Steps = 20;
constexpr int PlaceEdits = 50;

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

// The editor alone on 7 KB files in a game directory under `base`: edits from rest, the value
// and Enter to the redrawn weapon screen.
std::optional<FrameSummary> editTimes(const std::string& editor, const std::string& base) {
  if (base.empty()) return std::nullopt;
  TemporaryBase place(base);
  e2e::PtyTerminal terminal(programOptions(editor));
  if (!startOnWeaponScreen(terminal, NationSize::Small)) return std::nullopt;
  std::vector<Frame> frames;
  for (int index = 0; index < 2 * PlaceEdits; ++index) {
    std::optional<Frame> frame = frameOf(terminal, walks::edit(terminal, index));
    if (!frame) return std::nullopt;
    if (index % 2 == 1) frames.push_back(*frame);
  }
  return summarize(frames);
}

}  // namespace

bool measureAlone(const std::string& editor, const std::string& hexedit, const std::string& echo,
                  const Places& places, AllFigures& figures) {
  std::fprintf(stderr, "editor_bench: memory and edit times, each program alone\n");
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
  figures.editPlaces.disk = editTimes(editor, places.disk);
  figures.editPlaces.tmpfs = editTimes(editor, places.tmpfs);
  figures.loads.alone = loadAverage();
  return (places.disk.empty() || figures.editPlaces.disk) &&
         (places.tmpfs.empty() || figures.editPlaces.tmpfs);
}

}  // namespace bench

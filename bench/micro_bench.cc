// In-process costs, with Google Benchmark: decoding the bytes a terminal sends into keys, reading
// the shown weapon from a nation file, and (once the frame writer is built) the bytes of a frame.
// Run by bench/run.sh (`make bench`), never by ctest.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/field_cursor.h"
#include "data/weapon_view.h"
#include "platform/key_decoder.h"
#include "platform/nation_file.h"

#ifdef WEAPON_EDITOR_FRAME_WRITER
#include "platform/frame_writer.h"
#endif

namespace {

// What a user types on an xterm: letters, a number and Enter, the arrows in both cursor modes,
// PgDn, F5 and a UTF-8 character: 16 keys.
constexpr std::string_view TypedBytes = "nnnl90\r\x1b[A\x1b[B\x1bOA\x1bOB\x1b[6~\x1b[15~\xc3\xa9xq";

void decodeKeys(benchmark::State& state) {
  platform::KeyDecoder decoder;
  std::vector<platform::KeyEvent> keys;
  for (auto _ : state) {
    keys.clear();
    for (char byte : TypedBytes) decoder.feed(static_cast<std::uint8_t>(byte), keys);
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(TypedBytes.size()));
}
BENCHMARK(decodeKeys);

// A whole weapon table with every byte set, in a directory of its own that is removed at the end.
class NationFileOnDisk {
 public:
  NationFileOnDisk() {
    char name[] = "/tmp/micro_bench.XXXXXX";
    directory_ = mkdtemp(name) ? name : "/tmp";
    std::string table(7000, '\0');
    for (std::size_t at = 0; at < table.size(); ++at) table[at] = static_cast<char>(at % 97 + 1);
    std::ofstream(path(), std::ios::binary) << table;
  }
  ~NationFileOnDisk() {
    unlink(path().c_str());
    rmdir(directory_.c_str());
  }
  std::string path() const { return directory_ + "/OBPZ"; }

 private:
  std::string directory_;
};

// The shown weapon, read as the weapon screen reads it: weapon 1 spans the most bytes.
void readWeapon(benchmark::State& state) {
  NationFileOnDisk disk;
  auto file = platform::NationFile::openExisting(disk.path());
  if (!file) return state.SkipWithError("the nation file does not open");
  data::FieldCursor cursor;
  cursor.setForWeapon(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(data::loadWeaponView(&*file, cursor));
}
BENCHMARK(readWeapon)->Arg(1)->Arg(245);

// The same fields read one positioned read each, the way the weapon was read before.
void readWeaponFieldByField(benchmark::State& state) {
  NationFileOnDisk disk;
  auto file = platform::NationFile::openExisting(disk.path());
  if (!file) return state.SkipWithError("the nation file does not open");
  data::FieldCursor cursor;
  cursor.setForWeapon(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    data::WeaponView view;
    view.name = data::readName(&*file, cursor.positions[0]);
    for (int index = 0; index < data::ValueCount; ++index) {
      view.values[index] = data::readValue(&*file, cursor.positions[index + 1]);
    }
    benchmark::DoNotOptimize(view);
  }
}
BENCHMARK(readWeaponFieldByField)->Arg(1)->Arg(245);

#ifdef WEAPON_EDITOR_FRAME_WRITER

void putText(platform::TextConsole& console, int row, int column, std::string_view text,
             std::uint8_t attribute) {
  for (char glyph : text) {
    console.storeCell(row, column++, static_cast<std::uint8_t>(glyph), attribute);
  }
}

// A screen laid out as the weapon screen is: a title, twelve labelled fields, a menu.
platform::TextConsole weaponScreen(int weapon) {
  platform::TextConsole console;
  putText(console, 0, 20, "Weapon Editor", 0x1F);
  putText(console, 2, 0, "Weapon Number:           " + std::to_string(weapon), 0x0E);
  for (int row = 3; row <= 14; ++row) {
    putText(console, row, 0, "(x)  Field:", 0x0A);
    putText(console, row, 27, std::to_string((weapon * 37 + row * 11) % 256), 0x0F);
  }
  putText(console, 20, 0, "(q)  Quit", 0x07);
  console.moveCursor(24, 0);
  return console;
}

// The frame of an n step: the weapon number and every value change, to weapon 2 and back; the
// bytes are the mean of both ways.
void writeNextFrame(benchmark::State& state) {
  platform::PreparedCaps caps = platform::prepareCaps(platform::xtermProfile(true));
  std::array<platform::TextConsole, 2> screens = {weaponScreen(1), weaponScreen(2)};
  platform::ShownFrame shown{screens[0], platform::BlankAttribute, false};
  std::string out;
  platform::writeFrame(shown, screens[0], caps, out);
  double bytes = 0;
  int next = 1;
  for (auto _ : state) {
    out.clear();
    platform::writeFrame(shown, screens[next], caps, out);
    bytes += static_cast<double>(out.size());
    next = 1 - next;
  }
  state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(writeNextFrame);

// A full redraw of the same screen, onto a terminal whose contents are unknown.
void writeWholeFrame(benchmark::State& state) {
  platform::PreparedCaps caps = platform::prepareCaps(platform::xtermProfile(true));
  platform::TextConsole screen = weaponScreen(1);
  std::string out;
  for (auto _ : state) {
    platform::ShownFrame shown;
    out.clear();
    platform::writeFrame(shown, screen, caps, out);
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(writeWholeFrame);

#endif

}  // namespace

BENCHMARK_MAIN();

// Long runs of the whole editor, headless: after the first thousand commands neither the heap,
// nor the resident memory, nor the depth of the stack at the command wait grows, however many
// commands follow.

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/startup.h"
#include "data/weapon_field.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"
#include "support/nation_game.h"
#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; GCC does not ship the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace app {
namespace {

// The instrumented build runs the editor several times slower; its runs are shorter so that
// they take about as long. Both are long enough for growth per command to show.
#if defined(__SANITIZE_ADDRESS__)
constexpr long RandomCommandCount = 50000;
constexpr long NextPressCount = 200000;
#else
constexpr long RandomCommandCount = 100000;
constexpr long NextPressCount = 1000000;
#endif
constexpr long WarmUpCommands = 1000;

// The bytes of the heap in use. The instrumented build holds freed blocks back for a while, so
// its resident memory grows by design; its allocator counts the live bytes alone.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// What the run looked like at one command wait.
struct Sample {
  std::size_t heap = 0;
  std::size_t resident = 0;
  std::uintptr_t stack = 0;
};

// A keyboard that makes the commands up as the editor asks for keys. Each command's keys come
// one per wait, as typed; the next command is made when they are all taken and the editor
// waits again, which is then its wait for a command on the weapon screen. After the title key
// and `count` commands it types q.
class CommandKeyboard : public platform::Keyboard {
 public:
  CommandKeyboard(long count, std::function<std::string()> next)
      : count_(count), next_(std::move(next)) {}

  bool keyWaiting() override { return waiting_.has_value(); }
  platform::KeyEvent takeKey() override {
    platform::KeyEvent key = *waiting_;
    waiting_.reset();
    return key;
  }
  void waitForKey() override {
    if (waiting_) return;
    if (typed_ == keys_.size()) startCommand();
    waiting_ = platform::characterKey(static_cast<std::uint8_t>(keys_[typed_++]));
  }
  void discardWaitingKeys() override { waiting_.reset(); }
  void beep() override {}
  [[noreturn]] void breakProgram() override { throw testing_support::BreakKeyPressed{}; }

  Sample afterWarmUp, atEnd;
  // Command waits whose stack depth differed from the first one's.
  long deeperOrShallower = 0;

 private:
  void startCommand() {
    volatile char marker = 0;
    auto stack = reinterpret_cast<std::uintptr_t>(&marker);
    if (started_ == 1) firstStack_ = stack;
    if (started_ >= 1 && stack != firstStack_) ++deeperOrShallower;
    Sample sample{heapInUse(), residentBytes(), stack};
    if (started_ == WarmUpCommands) afterWarmUp = sample;
    atEnd = sample;
    keys_ = started_ == 0 ? " " : started_ > count_ ? "q" : next_();
    typed_ = 0;
    ++started_;
  }

  long count_;
  std::function<std::string()> next_;
  std::string keys_;
  std::size_t typed_ = 0;
  long started_ = 0;
  std::uintptr_t firstStack_ = 0;
  std::optional<platform::KeyEvent> waiting_;
};

// Runs the editor on the keyboard to its end and checks what the samples say.
void expectFlat(CommandKeyboard& keyboard) {
  testing_support::NationGameHere game;  // every weapon reads differently
  platform::TextConsole console;
  EXPECT_EQ(runEditor(console, keyboard).status, 0);
  EXPECT_EQ(keyboard.deeperOrShallower, 0) << "the stack at the command wait moved";
  EXPECT_EQ(keyboard.atEnd.stack, keyboard.afterWarmUp.stack);
  EXPECT_LE(keyboard.atEnd.heap, keyboard.afterWarmUp.heap + 4096) << "the heap grew";
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LE(keyboard.atEnd.resident, keyboard.afterWarmUp.resident + 256 * 1024)
      << "the resident memory grew";
#endif
}

// One command's keys, chosen at random: edits of every field with answers of every kind,
// steps, selects within and beyond the weapon numbers, and the list, left at any of its stops.
class RandomCommand {
 public:
  explicit RandomCommand(unsigned seed) : random_(seed) {}
  std::string operator()() {
    int pick = static_cast<int>(random_() % 100);
    if (pick < 55) return edit();
    if (pick < 75) return "n";
    if (pick < 90) return "l";
    if (pick < 97) return "s" + std::to_string(between(-20, 300)) + "\r";
    return list();
  }

 private:
  int between(int low, int high) { return low + static_cast<int>(random_() % (high - low + 1)); }
  std::string edit() {
    const data::WeaponField& field = data::WeaponFields[random_() % data::WeaponFields.size()];
    std::string keys(1, field.key);
    if (field.kind == data::FieldKind::Byte) {
      return keys + std::to_string(between(-999, 999)) + "\r";
    }
    for (int length = between(0, 30); length > 0; --length) {
      keys += static_cast<char>(between(32, 126));
    }
    return keys + "\r";
  }
  // The list has twelve stops; s at one of them selects, any other key at the last one ends it.
  std::string list() {
    int stops = between(1, 13);
    if (stops == 13) return "v" + std::string(12, ' ');
    return "v" + std::string(static_cast<std::size_t>(stops - 1), 'x') + "s" +
           std::to_string(between(1, 245)) + "\r";
  }
  std::mt19937 random_;
};

TEST(SoakTest, RandomCommandsLeaveMemoryAndStackAsTheyWere) {
  const unsigned seed = 90210;
  SCOPED_TRACE("seed " + std::to_string(seed));
  CommandKeyboard keyboard(RandomCommandCount, RandomCommand(seed));
  expectFlat(keyboard);
}

TEST(SoakTest, NextPressesLeaveMemoryAndStackAsTheyWere) {
  CommandKeyboard keyboard(NextPressCount, [] { return std::string("n"); });
  expectFlat(keyboard);
}

}  // namespace
}  // namespace app

// The gate a console control handler waits at: it lets the program end only between changes.
#include "platform/held_change_gate_win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

// The handler's thread gets through only once the change is written, and a change that would
// begin after it is kept waiting (here: the program ends with it, so the thread is left).
TEST(HeldChangeGateTest, TheEndWaitsForTheChangeBeingWrittenAndNoneBeginsAfter) {
  HeldChangeGate gate;
  gate.enter();
  std::atomic<bool> written{false};
  std::atomic<bool> sawWritten{false};
  std::thread handler([&] {
    gate.closeWhenDone();
    sawWritten = written.load();
  });
  // Time for a gate that did not wait to let the handler through before the write is done.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  written = true;
  gate.leave();
  handler.join();
  EXPECT_TRUE(sawWritten);

  // The thread that would begin a change waits for good: it and what it waits on outlive the
  // test.
  auto* closed = new HeldChangeGate;
  closed->closeWhenDone();
  auto* began = new std::atomic<bool>(false);
  std::thread([closed, began] {
    closed->enter();
    *began = true;
  }).detach();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(*began);
}

TEST(HeldChangeGateTest, NestedChangesAreOneChange) {
  HeldChangeGate gate;
  gate.enter();
  gate.enter();
  gate.leave();
  std::atomic<bool> through{false};
  std::thread handler([&] {
    gate.closeWhenDone();
    through = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(through);
  gate.leave();
  handler.join();
  EXPECT_TRUE(through);
}

}  // namespace
}  // namespace platform

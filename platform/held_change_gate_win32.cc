#include "platform/held_change_gate_win32.h"

#include <windows.h>

namespace platform {

void HeldChangeGate::enter() {
  std::unique_lock lock(mutex_);
  // Once the program is ending no change begins: the thread waits until the process ends.
  done_.wait(lock, [this] { return !closed_; });
  ++writing_;
}

void HeldChangeGate::leave() {
  std::lock_guard lock(mutex_);
  --writing_;
  done_.notify_all();
}

void HeldChangeGate::closeWhenDone() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return writing_ == 0; });
  closed_ = true;
}

HeldChangeGate& heldChangeGate() {
  static HeldChangeGate gate;
  return gate;
}

namespace {

BOOL WINAPI closeGateWhenDone(DWORD) {
  heldChangeGate().closeWhenDone();
  return FALSE;
}

}  // namespace

void waitForChangesOnControlEvents() {
  static std::once_flag installed;
  std::call_once(installed, [] { SetConsoleCtrlHandler(closeGateWhenDone, TRUE); });
}

}  // namespace platform

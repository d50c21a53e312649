#pragma once

#include <condition_variable>
#include <mutex>

// The writes in progress, which a console control handler waits for before the program ends.
namespace platform {

class HeldChangeGate {
 public:
  // A change begins and ends being written; changes may nest.
  void enter();
  void leave();
  // Waits until no change is being written, and keeps any new one from beginning: the program
  // is about to end.
  void closeWhenDone();

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  int writing_ = 0;
  bool closed_ = false;
};

HeldChangeGate& heldChangeGate();

}  // namespace platform

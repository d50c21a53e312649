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

// Installs, once, a console control handler that closes the gate when it is done and then lets
// the event take its course: the next handler, in the end the system's, which ends the program
// (Ctrl+C, Ctrl+Break, the window closed, log-off, shut-down). A handler installed later is
// asked first: the editor's console host installs this one before its own.
void waitForChangesOnControlEvents();

}  // namespace platform

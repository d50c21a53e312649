// On Windows the program is ended not by signals but by console control events (Ctrl+Break,
// the window closed, log-off, shut-down), which the system delivers on a thread of its own.
// While a change is being written, the console's handler waits at heldChangeGate() until it is
// done, so that a change goes into every file or into none.
#include "platform/held_change_gate_win32.h"
#include "platform/held_signals.h"

namespace platform {

HeldSignals::HeldSignals() : previous_() {
  heldChangeGate().enter();
}

HeldSignals::~HeldSignals() {
  heldChangeGate().leave();
}

}  // namespace platform

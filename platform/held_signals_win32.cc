// On Windows the program is ended not by signals but by console control events, which the
// system delivers on a thread of its own: a HeldSignals holds the change gate, at which the
// control handler waits until the change is in every file.
#include "platform/held_change_gate_win32.h"
#include "platform/held_signals.h"

namespace platform {

HeldSignals::HeldSignals() : previous_() {
  waitForChangesOnControlEvents();
  heldChangeGate().enter();
}

HeldSignals::~HeldSignals() {
  heldChangeGate().leave();
}

}  // namespace platform

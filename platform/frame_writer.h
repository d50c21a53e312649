#pragma once

#include <string>

#include "platform/terminal_caps.h"
#include "platform/text_console.h"

// The pure frame writer: from what the terminal shows now and the next console image, the bytes
// that turn one into the other. The host writes them with one write() and keeps the result as
// what the terminal shows next time.
namespace platform {

// What the terminal shows after the bytes sent so far: its cells, where its cursor stands and
// the rendition it is in. `known` false means nothing can be assumed (at start, after a resize,
// a stop or anything else that may have changed the screen): the next frame is a full redraw.
struct ShownFrame {
  TextConsole image;
  std::uint8_t attribute = BlankAttribute;  // the rendition in force, as a PC attribute
  bool known = false;
};

// Appends to `out` the bytes that turn `shown` into `next` on a terminal with `caps`, and makes
// `shown` describe the result (cells, cursor at next's cursor clamped to the screen, rendition).
// Sends nothing when the two already agree. A full redraw starts with `clear`.
void writeFrame(ShownFrame& shown, const TextConsole& next, const PreparedCaps& caps,
                std::string& out);

}  // namespace platform

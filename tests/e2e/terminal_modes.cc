/*
 * Builds one fixed termios value and compares two termios values field by field. The comparison
 * exists once, as text: modesDifference passes each pair of fields through addDifference, which
 * adds nothing for an equal pair, and sameModes is true exactly when the text is empty. A field
 * added to the text therefore counts in the yes-or-no answer too.
 */
#include "e2e/terminal_modes.h"

#include <cstdio>
#include <utility>

namespace e2e {

namespace {

void addDifference(std::string& out, const std::string& name, unsigned long before,
                   unsigned long after) {
  if (before == after) return;
  char line[96];
  // A c_cc[0] that goes from 3 to 0 adds "c_cc[0] 0x3 -> 0x0; ".
  std::snprintf(line, sizeof line, "%s 0x%lx -> 0x%lx; ", name.c_str(), before, after);
  out += line;
}

}  // namespace

termios cookedModes() {
  termios modes{};
  modes.c_iflag = BRKINT | ICRNL | IXON | IMAXBEL | IUTF8;
  modes.c_oflag = OPOST | ONLCR;
  modes.c_cflag = CS8 | CREAD | HUPCL;
  modes.c_lflag = ISIG | ICANON | IEXTEN | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE;
  constexpr std::pair<int, cc_t> Characters[] = {
      {VINTR, 3},   {VQUIT, 28},    {VERASE, 127}, {VKILL, 21},    {VEOF, 4},
      {VSTART, 17}, {VSTOP, 19},    {VSUSP, 26},   {VREPRINT, 18}, {VWERASE, 23},
      {VLNEXT, 22}, {VDISCARD, 15}, {VMIN, 1},     {VTIME, 0}};
  for (auto [index, value] : Characters) modes.c_cc[index] = value;
  // Linux also keeps the speed in bits of c_cflag, so these calls must follow the assignment to
  // c_cflag, which would erase it.
  cfsetispeed(&modes, B38400);
  cfsetospeed(&modes, B38400);
  return modes;
}

std::string modesDifference(const termios& before, const termios& after) {
  std::string out;
  addDifference(out, "c_iflag", before.c_iflag, after.c_iflag);
  addDifference(out, "c_oflag", before.c_oflag, after.c_oflag);
  addDifference(out, "c_cflag", before.c_cflag, after.c_cflag);
  addDifference(out, "c_lflag", before.c_lflag, after.c_lflag);
  addDifference(out, "c_line", before.c_line, after.c_line);
  for (int i = 0; i < NCCS; ++i) {
    addDifference(out, "c_cc[" + std::to_string(i) + "]", before.c_cc[i], after.c_cc[i]);
  }
  addDifference(out, "ispeed", cfgetispeed(&before), cfgetispeed(&after));
  addDifference(out, "ospeed", cfgetospeed(&before), cfgetospeed(&after));
  return out;
}

bool sameModes(const termios& a, const termios& b) {
  return modesDifference(a, b).empty();
}

}  // namespace e2e

#include "wincon/vt_frames.h"

#include <gtest/gtest.h>

namespace wincon {
namespace {

// VT sequences by default only in Windows Terminal; either option wins over the default.
TEST(VtFrames, TheOptionsAndWindowsTerminalChooseHowFramesAreDrawn) {
  struct Case {
    Drawing drawing;
    const char* terminalSession;
    bool vt;
  };
  const Case cases[] = {
      {Drawing::Default, nullptr, false},
      {Drawing::Default, "", false},
      {Drawing::Default, "0b6bd2c8-2a3f-4c5e-9f1d-7e1c2b3a4d5e", true},
      {Drawing::Vt, nullptr, true},
      {Drawing::Cells, "0b6bd2c8-2a3f-4c5e-9f1d-7e1c2b3a4d5e", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wantsVt(c.drawing, c.terminalSession), c.vt)
        << static_cast<int>(c.drawing) << " " << (c.terminalSession ? c.terminalSession : "unset");
  }
}

}  // namespace
}  // namespace wincon

#pragma once

#include <optional>
#include <string>

// The editor alone on 7 KB files, its terminal flooded: 50 MB of pasted text written into its
// pseudo-terminal as fast as it takes them, once ended by n and once by q.
namespace bench {

inline constexpr long long FloodBytes = 50LL << 20;

struct FloodFigures {
  long restKilobytes = -1;        // VmHWM on the weapon screen before the first flood
  long peakKilobytes = -1;        // VmHWM after the flood ended by n
  double megabytesPerSecond = 0;  // how fast the editor took the flood ended by n
  double nMilliseconds = 0;       // from the last byte written to weapon 2 shown
  double qMilliseconds = 0;       // from the last byte written to the editor's exit
};

// Nothing if the editor did not take the floods and act on their last key.
std::optional<FloodFigures> measureFlood(const std::string& editor);

}  // namespace bench

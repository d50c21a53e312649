// Fuzz target of the expansion of terminal capability strings, which come from outside (a
// terminfo entry anyone can write): any string with any two numbers expands without overflow or
// trap (UndefinedBehaviorSanitizer watches), to at most a bounded length, and preparing caps
// made of it gives exactly what expanding gives. The input: two numbers, then the string.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/terminal_caps.h"

namespace {

using fuzz::require;

// Each byte of the string adds at most a field of 32 characters or a number of 11.
constexpr std::size_t LongestPerByte = 33;

int numberOf(fuzz::ByteReader& input) {
  std::uint32_t value = input.word() | static_cast<std::uint32_t>(input.word()) << 16;
  return static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ByteReader input(data, size);
  int first = numberOf(input);
  int second = numberOf(input);
  std::string capability = input.rest();
  std::string expanded = platform::expandCapability(capability, first, second);
  require(expanded.size() <= capability.size() * LongestPerByte, "the expansion is bounded");
  platform::TerminalCaps caps = platform::xtermProfile(true);
  caps.cursorAddress = capability;
  caps.setForeground = capability;
  platform::PreparedCaps prepared = platform::prepareCaps(caps);
  const platform::NumberedString& cursor = prepared.prepared().cursorAddress;
  if (cursor.usable) {
    std::string built;
    platform::appendNumbered(cursor, 24, 79, built);
    require(built == platform::expandCapability(capability, 24, 79), "prepared as expanded");
    require(platform::numberedLength(cursor, 24, 79) == built.size(), "the length is told");
  }
  return 0;
}

#pragma once

#include <filesystem>
#include <string>

// Paths are UTF-8 strings throughout the programs. std::filesystem takes a narrow string in the
// system's narrow encoding, which on Windows is not UTF-8 for it: these two convert explicitly,
// and are the identity on Linux.
namespace platform {

inline std::filesystem::path pathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string textOf(const std::filesystem::path& path) {
  std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace platform

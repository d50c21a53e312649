#pragma once

#include <charconv>
#include <concepts>
#include <string>

// Numbers written into a text that is being built, without a text of their own between.
namespace platform {

// Appends the number in decimal: "-12", "4096".
template <std::integral Number>
requires(sizeof(Number) <= 8) void appendDecimal(std::string& out, Number number) {
  char digits[24];  // room for the 20 digits of a 64-bit number and a sign
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

}  // namespace platform

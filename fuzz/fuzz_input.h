#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Helpers shared by the fuzz targets: the input read as a stream of small values, and the check
// that stops a run when a property does not hold.
namespace fuzz {

// Reads a fuzz input front to back; past its end every value reads as 0, so any input is valid.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool atEnd() const { return offset_ >= size_; }
  std::uint8_t byte() { return atEnd() ? 0 : data_[offset_++]; }
  // Two bytes, low byte first.
  std::uint16_t word() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
  // The next `count` bytes, fewer at the end of the input.
  std::string bytes(std::size_t count) {
    std::size_t taken = std::min(count, size_ - std::min(offset_, size_));
    std::string result(reinterpret_cast<const char*>(data_) + offset_, taken);
    offset_ += taken;
    return result;
  }
  // Everything not read yet.
  std::string rest() { return bytes(size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// Ends the run with the property's name when it does not hold. The abort makes libFuzzer save
// the input as a crash, so a broken property is reported exactly as a crash is.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property does not hold: %s\n", property);
  std::abort();
}

}  // namespace fuzz

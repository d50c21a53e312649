#include "data/field_edit.h"

#include <algorithm>

namespace data {

namespace {

constexpr std::int16_t LargestByte = 255;
constexpr std::size_t SlotSize = NameFieldSize;

}  // namespace

FieldEdit FieldEdit::ofName(std::int32_t offset, std::string_view typed) {
  FieldEdit edit;
  edit.offset = offset;
  edit.kind = FieldKind::Name;
  edit.name = nameOfText(typed);
  return edit;
}

FieldEdit FieldEdit::ofNumber(std::int32_t offset, std::int16_t number) {
  FieldEdit edit;
  edit.offset = offset;
  edit.kind = FieldKind::Byte;
  edit.value = byteOfNumber(number);
  return edit;
}

std::uint8_t byteOfNumber(std::int16_t number) {
  if (number > LargestByte) number = LargestByte;
  // The conversion to an unsigned type keeps the value modulo 256, the low eight bits.
  return static_cast<std::uint8_t>(number);
}

std::string nameOfText(std::string_view typed) {
  typed = typed.substr(0, typed.find('\0'));
  return std::string(typed.substr(0, SlotSize));
}

EditBytes editBytes(const FieldEdit& edit) {
  EditBytes out;
  if (edit.kind == FieldKind::Byte) {
    out.bytes[0] = edit.value;
    out.size = 1;
    return out;
  }
  // An ill-formed name is cut here as well, so that no edit can reach past its slot.
  std::string name = nameOfText(edit.name);
  // The bytes behind the name are already zero: the first of them ends a short name.
  std::copy(name.begin(), name.end(), out.bytes.begin());
  out.size = std::min(name.size() + 1, SlotSize);
  return out;
}

}  // namespace data

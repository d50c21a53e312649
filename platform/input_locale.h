#pragma once

#include <cstdint>

#include "platform/key_decoder.h"

// How typed bytes are read in the user's locale. Call after setlocale(LC_CTYPE, "").
namespace platform {

// The key decoder's settings for this locale and terminal: UTF-8 or the locale's own character
// set for bytes from 128 up, the tty's erase byte, and the escape wait (ESCDELAY when set).
DecoderSettings decoderSettingsForLocale(std::uint8_t eraseByte);

}  // namespace platform

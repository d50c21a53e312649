#include "platform/input_locale.h"

#include <langinfo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace platform {

namespace {

// The Unicode character one byte stands for alone in the current locale, or RefusedByte.
char32_t characterOfByte(std::uint8_t byte) {
  std::mbstate_t state{};
  wchar_t character = 0;
  char text = static_cast<char>(byte);
  if (std::mbrtowc(&character, &text, 1, &state) != 1) return RefusedByte;
  // glibc's wide characters are Unicode code points.
  return static_cast<char32_t>(character);
}

}  // namespace

DecoderSettings decoderSettingsForLocale(std::uint8_t eraseByte) {
  DecoderSettings settings;
  settings.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  settings.eraseByte = eraseByte;
  settings.escapeWaitMilliseconds = escapeWaitOfDelay(std::getenv("ESCDELAY"));
  if (!settings.utf8) settings.upperHalf = upperHalfOfLocale();
  return settings;
}

int escapeWaitOfDelay(const char* delay) {
  if (delay == nullptr || *delay == '\0') return EscapeTimeoutMilliseconds;
  long milliseconds = 0;
  for (const char* digit = delay; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return EscapeTimeoutMilliseconds;
    // Past the longest wait the rest of the digits no longer matter; stop before overflow.
    milliseconds = std::min<long>(milliseconds * 10 + (*digit - '0'), LongestEscapeWait + 1);
  }
  return static_cast<int>(std::clamp<long>(milliseconds, ShortestEscapeWait, LongestEscapeWait));
}

UpperHalf upperHalfOfLocale() {
  UpperHalf table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = characterOfByte(static_cast<std::uint8_t>(0x80 + i));
  }
  bool noneIsACharacter =
      std::all_of(table.begin(), table.end(), [](char32_t each) { return each == RefusedByte; });
  if (noneIsACharacter && MB_CUR_MAX == 1) return asciiUpperHalf();
  return table;
}

}  // namespace platform

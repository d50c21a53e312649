#include "platform/input_locale.h"

#include <langinfo.h>

#include <cstring>

namespace platform {

DecoderSettings decoderSettingsForLocale(std::uint8_t eraseByte) {
  DecoderSettings settings;
  settings.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  settings.eraseByte = eraseByte;
  return settings;
}

}  // namespace platform

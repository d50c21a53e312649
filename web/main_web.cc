// The editor in a web page: waits for the player to choose a game (their folder, or the demo),
// runs the editor on it, and waits again when it ends.

#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "app/startup.h"
#include "platform/cp437.h"
#include "platform/nation_file.h"
#include "platform/pc_colours.h"
#include "platform/text_console.h"
#include "table/demo_table.h"
#include "web/browser_keyboard.h"
#include "web/host_calls.h"
#include "web/table_tasks.h"

extern "C" {

// The VGA colour (0xRRGGBB) of a PC colour, for the page's palette.
EMSCRIPTEN_KEEPALIVE int web_vga_colour(int pcColour) {
  return platform::vgaColour(pcColour);
}

// The name of nation file `index` (0 to 4), in the order they are looked for.
EMSCRIPTEN_KEEPALIVE const char* web_nation_file_name(int index) {
  return platform::NationFileNames.at(static_cast<std::size_t>(index));
}

// The code page 437 byte of a typed Unicode character, or -1 when code page 437 has none.
EMSCRIPTEN_KEEPALIVE int web_cp437_byte(int character) {
  std::optional<std::uint8_t> byte = platform::unicodeToCp437(static_cast<char32_t>(character));
  return byte ? *byte : -1;
}

// The bytes of a demo nation file, made once; the page copies them into each of the five.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* web_demo_file(int* size) {
  static const std::vector<std::uint8_t> demo = table::demoNationFile();
  *size = static_cast<int>(demo.size());
  return demo.data();
}
}

int main() {
  platform::TextConsole console;
  web::BrowserKeyboard keyboard(console, web::runTableTask);
  for (;;) {
    web_choose_game();
    app::RunResult result = app::runEditor(console, keyboard);
    web::presentFrame(console);
    web_editor_ended(result.status);
  }
}

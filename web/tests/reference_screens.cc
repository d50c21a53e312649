// web-reference-screens: the screens of the editor built for the terminal, run headless on the
// demo game, for the web page's tests to compare the page with.
//
//   web-reference-screens DIR [--without NAME]... [KEYS]...
//
// Makes the demo game in DIR (which must not hold one), takes out the files named with
// --without, and runs the editor there with each KEYS argument typed in turn ("\r" is Enter).
// Prints as JSON the screen at each wait: the title first, then the one after each KEYS.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "table/demo_table.h"
#include "web/screen_text.h"

namespace {

void appendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char byte : text) {
    if (byte == '"' || byte == '\\') out += '\\';
    if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
}

// The cells of the screen as a JSON list of rows, each row's glyph or attribute bytes in hex.
std::string cellRowsJson(const platform::TextConsole& console, bool attributes) {
  std::string out = "[";
  for (int row = 0; row < platform::ScreenRows; ++row) {
    std::string hex;
    for (int column = 0; column < platform::ScreenColumns; ++column) {
      platform::Cell cell = console.cell(row, column);
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02x", attributes ? cell.attribute : cell.glyph);
      hex += digits;
    }
    if (row > 0) out += ',';
    appendJsonString(out, hex);
  }
  return out + "]";
}

// One screen: its rows as the page's mirror holds them, its cells, the cursor.
std::string screenJson(const platform::TextConsole& console) {
  std::string out = "{\"text\":";
  appendJsonString(out, web::screenText(console));
  out += ",\"glyphs\":" + cellRowsJson(console, false);
  out += ",\"attributes\":" + cellRowsJson(console, true);
  platform::CursorPosition cursor = console.cursor();
  out += ",\"cursor\":[" + std::to_string(cursor.row) + "," + std::to_string(cursor.column);
  return out + "]}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: web-reference-screens DIR [--without NAME]... [KEYS]...\n", stderr);
    return 2;
  }
  std::string directory = argv[1];
  std::string error;
  if (!table::writeDemoGame(directory, error)) {
    std::fprintf(stderr, "web-reference-screens: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> steps;
  for (int index = 2; index < argc; ++index) {
    std::string argument = argv[index];
    if (argument == "--without" && index + 1 < argc) {
      unlink((directory + "/" + argv[++index]).c_str());
    } else {
      steps.push_back(argument);
    }
  }
  if (chdir(directory.c_str()) != 0) {
    std::perror("web-reference-screens: cannot enter the game directory");
    return 1;
  }
  platform::TextConsole console;
  testing_support::ScriptedKeyboard keyboard;
  std::vector<std::string> screens;
  auto snapshot = [&] { keyboard.then([&] { screens.push_back(screenJson(console)); }); };
  snapshot();
  for (const std::string& keys : steps) {
    keyboard.type(keys);
    snapshot();
  }
  testing_support::runEditorScript(console, keyboard);
  std::string out = "[";
  for (std::size_t index = 0; index < screens.size(); ++index) {
    if (index > 0) out += ",\n";
    out += screens[index];
  }
  out += "]\n";
  std::fputs(out.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// web-reference-screens: the screens of the editor built for the terminal, run headless on the
// demo game, for the web page's tests to compare the page with.
//
//   web-reference-screens DIR [--without NAME | --read-only NAME]... [KEYS]...
//
// Makes the demo game in DIR (which must not hold one), takes out the files named with
// --without, takes every write permission from those named with --read-only, and runs the editor
// there with each KEYS argument typed in turn: UTF-8 text, each character as its code page 437
// byte ("\r" is Enter).
// Prints as JSON the screen at each wait: the title first, then the one after each KEYS.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/test_support.h"
#include "table/demo_table.h"
#include "web/screen_text.h"

namespace {

// The code page 437 bytes of a UTF-8 text: ASCII (control codes too) as itself, other
// characters as their byte; those code page 437 does not hold are left out.
std::string cp437Keys(const std::string& text) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size();) {
    auto lead = static_cast<unsigned char>(text[at]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t character = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int next = 1; next < length && at + next < text.size(); ++next) {
      character = (character << 6) | (static_cast<unsigned char>(text[at + next]) & 0x3F);
    }
    at += length;
    if (character < 0x80) {
      bytes += static_cast<char>(character);
    } else if (std::optional<std::uint8_t> byte = platform::unicodeToCp437(character)) {
      bytes += static_cast<char>(*byte);
    }
  }
  return bytes;
}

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
    std::fputs(
        "usage: web-reference-screens DIR [--without NAME | --read-only NAME]... [KEYS]...\n",
        stderr);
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
    } else if (argument == "--read-only" && index + 1 < argc) {
      chmod((directory + "/" + argv[++index]).c_str(), 0444);
    } else {
      steps.push_back(cp437Keys(argument));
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

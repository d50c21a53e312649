#include "host/terminfo_caps.h"

#include <dirent.h>

#include <string_view>

#include "platform/plain_text.h"

// libtinfo's own declarations: <term.h> would also define a macro for every capability's long
// name (bell, columns, lines ...), which clash with ordinary names.
extern "C" {
struct term;
int setupterm(const char* term, int fd, int* status);
int del_curterm(struct term* terminal);
extern struct term* cur_term;
char* tigetstr(const char* name);
int tigetnum(const char* name);
int tigetflag(const char* name);
char* tiparm(const char* text, ...);
}

namespace host {

namespace {

using platform::ColourDepth;
using platform::TerminalCaps;

// What a terminal in bracketed paste mode sends around a paste.
constexpr std::string_view PasteStart = "\x1b[200~";
constexpr std::string_view PasteEnd = "\x1b[201~";

// Drops the $<...> delays from a string: the terminals this runs on need none, and they are
// not for the terminal to see.
std::string withoutPadding(std::string_view text) {
  std::string kept;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "$<") == 0) {
      std::size_t end = text.find('>', at);
      if (end != std::string_view::npos &&
          text.substr(at + 2, end - at - 2).find_first_not_of("0123456789.*/") ==
              std::string_view::npos) {
        at = end;
        continue;
      }
    }
    kept += text[at];
  }
  return kept;
}

std::string stringOf(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return withoutPadding(value);
}

bool flagOf(const char* name) {
  return tigetflag(name) > 0;
}

std::string expandWithTinfo(const std::string& capability, int first, int second) {
  char* expanded = tiparm(capability.c_str(), first, second);
  return expanded != nullptr ? expanded : "";
}

// Direct colour is announced by the RGB capability (a flag, or a number or string in some
// entries) or by a colour count of 2^24.
ColourDepth depthOf(const TerminalCaps& caps) {
  if (caps.setForeground.empty() || caps.setBackground.empty()) return ColourDepth::Monochrome;
  int colours = tigetnum("colors");
  char* rgbString = tigetstr("RGB");
  bool rgb = flagOf("RGB") || tigetnum("RGB") > 0 ||
             (rgbString != nullptr && rgbString != reinterpret_cast<char*>(-1));
  if (rgb || colours >= 0x1000000) return ColourDepth::Direct;
  if (colours >= 16) return ColourDepth::Sixteen;
  if (colours >= 8) return ColourDepth::Eight;
  return ColourDepth::Monochrome;
}

void readStrings(TerminalCaps& caps) {
  caps.clearScreen = stringOf("clear");
  caps.carriageReturn = stringOf("cr");
  caps.cursorRight = stringOf("cuf1");
  caps.cursorLeft = stringOf("cub1");
  caps.clearToLineEnd = stringOf("el");
  caps.attributesOff = stringOf("sgr0");
  caps.bold = stringOf("bold");
  caps.blink = stringOf("blink");
  caps.reverse = stringOf("rev");
  caps.enterCharset = stringOf("smacs");
  caps.exitCharset = stringOf("rmacs");
  caps.insertCharacter = stringOf("ich1");
  caps.enterInsert = stringOf("smir");
  caps.exitInsert = stringOf("rmir");
  caps.enableCharset = stringOf("enacs");
  caps.cursorDown = stringOf("cud1");
  caps.cursorUp = stringOf("cuu1");
  caps.cursorAddress = stringOf("cup");
  caps.columnAddress = stringOf("hpa");
  caps.rowAddress = stringOf("vpa");
  caps.parmRight = stringOf("cuf");
  caps.parmLeft = stringOf("cub");
  caps.setForeground = stringOf("setaf");
  caps.setBackground = stringOf("setab");
  caps.parmInsert = stringOf("ich");
}

// Bracketed paste is used only where the terminal marks a paste as the decoder reads it.
void readPasteStrings(HostStrings& strings) {
  std::string start = stringOf("PS");
  std::string end = stringOf("PE");
  bool readable = (start.empty() || start == PasteStart) && (end.empty() || end == PasteEnd);
  std::string on = stringOf("BE");
  std::string off = stringOf("BD");
  if (!readable || on.empty() || off.empty()) return;
  strings.pasteOn = on;
  strings.pasteOff = off;
}

TerminalProfile readProfile(bool utf8) {
  TerminalProfile profile;
  TerminalCaps& caps = profile.caps;
  readStrings(caps);
  caps.expand = expandWithTinfo;
  caps.backColourErase = flagOf("bce");
  caps.eatNewlineGlitch = flagOf("xenl");
  caps.autoMargins = flagOf("am");
  caps.depth = depthOf(caps);
  caps.utf8 = utf8;
  if (!caps.enterCharset.empty() && !caps.exitCharset.empty()) {
    platform::mapAlternateGlyphs(caps, stringOf("acsc"));
  }
  HostStrings& strings = profile.strings;
  strings.enterScreen = stringOf("smcup");
  strings.leaveScreen = stringOf("rmcup");
  strings.keypadOn = stringOf("smkx");
  strings.keypadOff = stringOf("rmkx");
  strings.cursorNormal = stringOf("cnorm");
  strings.bell = stringOf("bel");
  strings.backspaceKey = stringOf("kbs");
  readPasteStrings(strings);
  return profile;
}

}  // namespace

std::optional<TerminalProfile> loadTerminalProfile(const std::string& term, bool utf8,
                                                   std::string& error) {
  std::string shown = platform::printableText(term);
  int status = 0;
  // No descriptor: setupterm then neither reads nor sets any terminal's modes.
  if (term.empty() || setupterm(term.c_str(), -1, &status) != 0) {
    error = "weapon-editor: cannot use the terminal type \"" + shown +
            "\"; set TERM to the type of this terminal";
    return std::nullopt;
  }
  TerminalProfile profile = readProfile(utf8);
  del_curterm(cur_term);
  if (profile.caps.cursorAddress.empty()) {
    error = "weapon-editor: the terminal type \"" + shown +
            "\" cannot place the cursor; set TERM to the type of this terminal";
    return std::nullopt;
  }
  return profile;
}

namespace {

// The names in a directory but . and ..; none for one that cannot be read.
std::vector<std::string> namesIn(const std::string& path) {
  std::vector<std::string> names;
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr) return names;
  while (dirent* entry = readdir(directory)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(directory);
  return names;
}

// A database's entries sit in its subdirectories; files beside them (a README) are none.
bool databaseHasEntries(const std::string& path) {
  for (const std::string& name : namesIn(path)) {
    if (!namesIn(path + "/" + name).empty()) return true;
  }
  return false;
}

}  // namespace

bool terminfoEntriesIn(const std::vector<std::string>& directories) {
  for (const std::string& directory : directories) {
    if (!directory.empty() && databaseHasEntries(directory)) return true;
  }
  return false;
}

std::optional<TerminalProfile> chooseTerminalProfile(const std::string& term, bool utf8,
                                                     const std::vector<std::string>& directories,
                                                     std::string& error) {
  if (term.empty()) {
    error = "weapon-editor: TERM is not set; set it to the type of this terminal";
    return std::nullopt;
  }
  std::optional<TerminalProfile> loaded = loadTerminalProfile(term, utf8, error);
  if (loaded || term == "dumb" || terminfoEntriesIn(directories)) return loaded;
  // A host without any terminfo entry: most terminals today understand xterm's sequences.
  error.clear();
  return builtInProfile(utf8);
}

std::uint8_t eraseByteOf(const HostStrings& strings, cc_t ttyErase) {
  if (strings.backspaceKey == "\b") return 8;
  if (strings.backspaceKey == "\x7f") return 127;
  return ttyErase == 8 ? 8 : 127;
}

// No backspaceKey: with no entry to go by, the tty's erase byte says what Backspace sends.
TerminalProfile builtInProfile(bool utf8) {
  TerminalProfile profile;
  profile.caps = platform::xtermProfile(utf8);
  HostStrings& strings = profile.strings;
  strings.enterScreen = "\x1b[?1049h\x1b[22;0;0t";
  strings.leaveScreen = "\x1b[?1049l\x1b[23;0;0t";
  strings.keypadOn = "\x1b[?1h\x1b=";
  strings.keypadOff = "\x1b[?1l\x1b>";
  strings.cursorNormal = "\x1b[?12l\x1b[?25h";
  strings.bell = "\a";
  strings.pasteOn = "\x1b[?2004h";
  strings.pasteOff = "\x1b[?2004l";
  return profile;
}

}  // namespace host

/*
 * Plays a fixed key script through the editor and returns a copy of the console from before each
 * entry and after the last.
 */
#include "render/editor_screens.h"

#include "support/test_support.h"
#include "table/demo_table.h"

namespace render_testing {

std::vector<platform::TextConsole> editorScreens() {
  testing_support::TemporaryGameDirectory game;
  game.writeNationFiles(table::demoNationFile());
  platform::TextConsole console;
  testing_support::ScriptedKeyboard keyboard;
  std::vector<platform::TextConsole> screens;
  // Only queues the copy, which is made while runEditorScript plays the script; copy 0 precedes
  // AnyKey, copy 1 the first n.
  auto snapshot = [&] { keyboard.then([&] { screens.push_back(console); }); };
  snapshot();
  keyboard.type({testing_support::AnyKey});
  for (const char* keys : {"n", "n", "l", "v", " ", " ", "s", "100\r", "a", "Tiger\r", "n"}) {
    snapshot();
    keyboard.type(keys);
  }
  snapshot();
  testing_support::runEditorScript(console, keyboard);
  return screens;
}

}  // namespace render_testing

#pragma once

#include <array>
#include <string>
#include <vector>

#include "e2e/launch.h"
#include "e2e/pty_terminal.h"

// The game directories and screens of the programs the benchmarks run: the editor, hexedit on a
// nation file, and the floor.
namespace bench {

// The nation files: the numbered weapon table alone, or that table at the start of a 100 MB file
// whose rest is filler (a hole, so the files cost no disk), or the demo game that weapon-table
// makes (7 KB files whose names and values change less from weapon to weapon).
enum class NationSize { Small, Large, Demo };
inline constexpr std::array<NationSize, 3> AllSizes = {NationSize::Small, NationSize::Large,
                                                       NationSize::Demo};

// The weapon-table program that makes the demo game.
void useWeaponTable(const std::string& path);

inline constexpr long long LargeNationBytes = 100LL << 20;
inline constexpr int LastWeapon = 245;

const char* sizeName(NationSize size);

// Puts the five nation files, all weapons numbered and different, into the directory, leaving
// out the one named `missing` if it is not empty; false on failure.
bool writeGame(const e2e::TempDirectory& directory, NationSize size,
               const std::string& missing = "");

e2e::SessionOptions programOptions(const std::string& program,
                                   std::vector<std::string> arguments = {});

// The weapon screen shows that weapon, with its menu and no prompt.
bool showsWeapon(const e2e::PtyTerminal& terminal, int weapon);
// The title has come and gone: the weapon screen with weapon 1 is up.
bool startOnWeaponScreen(e2e::PtyTerminal& terminal, NationSize size);

inline constexpr const char* ListPrompt =
    "Press (s) to select a weapon or any other key to continue";

// hexedit's path, or empty if it is not installed.
std::string findHexedit();
// hexedit on OBPZ of its game directory.
e2e::SessionOptions hexeditOptions(const std::string& hexedit);
// Puts OBPZ, numbered as the editor's, into the directory.
bool writeHexeditFile(const e2e::TempDirectory& directory);
// hexedit's screen at start: the cursor on the first byte, the last row of bytes drawn.
bool hexeditStarted(const e2e::PtyTerminal& terminal);
// hexedit's status line shows the cursor at that offset of the file.
bool hexeditAt(const e2e::PtyTerminal& terminal, long offset);
bool startHexedit(e2e::PtyTerminal& terminal);

// The floor has said that it is ready.
bool floorReady(const e2e::PtyTerminal& terminal);
bool startFloor(e2e::PtyTerminal& terminal);

}  // namespace bench

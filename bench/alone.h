#pragma once

#include <string>

#include "bench/figures.h"

// What is measured of each program with no other program of the bench running: its memory, the
// editor's edit with its game directory and journal folder on a disk and on tmpfs, and a flood
// of input into the editor.
namespace bench {

// Where the game directories and journal folders of the edits are made; an empty path leaves that
// place out.
struct Places {
  std::string disk;
  std::string tmpfs;
};

// Fills every program's memory, the edits on each place and the flood; false if a program did
// not show what it should.
bool measureAlone(const std::string& editor, const std::string& hexedit, const std::string& echo,
                  const Places& places, AllFigures& figures);

}  // namespace bench

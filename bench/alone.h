#pragma once

#include <string>

#include "bench/figures.h"

// What is measured of each program with no other program of the bench running: its memory, and
// the editor's edit on a game directory on a disk and on tmpfs.
namespace bench {

// Where the game directories of the edit times are made; an empty path leaves that place out.
struct Places {
  std::string disk;
  std::string tmpfs;
};

// Fills every program's memory and the edit times; false if a program did not show what it
// should.
bool measureAlone(const std::string& editor, const std::string& hexedit, const std::string& echo,
                  const Places& places, AllFigures& figures);

}  // namespace bench

// weapon-table: the command-line companion of weapon-editor for the same nation files.

#include <cstdio>
#include <cstring>
#include <string>

#include "table/demo_table.h"

namespace {

constexpr const char* Usage =
    "usage: weapon-table demo DIR\n"
    "\n"
    "  demo DIR   writes five made-up nation files (OBPZ OBBR OBMA OBJA OBUS) into DIR,\n"
    "             refusing to overwrite any that exist\n";

int runDemo(const char* directory) {
  std::string error;
  if (!table::writeDemoGame(directory, error)) {
    std::fprintf(stderr, "weapon-table: %s\n", error.c_str());
    return 1;
  }
  std::printf("Wrote the demo nation files into %s\n", directory);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "demo") == 0) return runDemo(argv[2]);
  std::fputs(Usage, stderr);
  return 2;
}

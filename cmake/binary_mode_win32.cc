// Linked into every Windows program: files are opened in binary mode unless they ask for text,
// so that no line feed the programs write becomes CR LF and a read never stops at a Ctrl+Z. It
// is set before main and before any file is opened; the standard streams, opened earlier, are
// made binary by openMissingStandardDescriptors.
#include <fcntl.h>
#include <stdlib.h>

namespace {

int setBinaryMode() {
  _fmode = _O_BINARY;
  return 0;
}

[[maybe_unused]] const int binaryMode = setBinaryMode();

}  // namespace

#pragma once

// The three standard descriptors of a program, made sure of before it opens any file.
namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file opened later
// takes its number and gets the program's messages written into it. A descriptor that cannot be
// opened is left closed; nothing else is changed.
void openMissingStandardDescriptors();

}  // namespace platform

#pragma once

// The three standard descriptors of a program, made sure of before it opens any file.
namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file opened later
// takes its number and gets the program's messages written into it. It is opened for reading
// only, so that a write to it fails (EBADF) as one to the closed descriptor would: output sent
// to a closed standard output is still told as lost. A descriptor that cannot be opened is left
// closed; nothing else is changed.
void openMissingStandardDescriptors();

}  // namespace platform

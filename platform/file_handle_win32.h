#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "platform/nation_file.h"

// What the nation files and the journal share on Windows: a file is kept as a C library
// descriptor over its handle, as the classes hold a descriptor; errors come from GetLastError.
namespace platform {

// The handle a descriptor holds.
HANDLE handleOf(int fd);
// A descriptor over the handle, which then belongs to it; the handle is closed if none is made.
FileResult<int> descriptorOf(HANDLE handle);
// Closes a descriptor and its handle; -1 is left in its place, and closing -1 does nothing.
FileStatus closeDescriptor(int& fd);
// The last Windows error as the errno the POSIX layer would give.
FileError lastWindowsError();
// Reads up to buffer.size() bytes at the offset: the count read before the end of the file.
FileResult<std::size_t> readAtOffset(HANDLE handle, std::int64_t offset,
                                     std::span<std::uint8_t> buffer);
// Makes what was written durable.
FileStatus flushed(HANDLE handle);
// The path a handle leads to with every link resolved, as the system gives it (\\?\C:\...);
// empty when the system cannot tell.
std::wstring finalPathOf(HANDLE handle);

}  // namespace platform

#pragma once

#include <string>

// Windows names: the program's paths are UTF-8, as on Linux; the system's wide calls take and
// give UTF-16.
namespace platform {

// A UTF-8 path as UTF-16; forward slashes are kept (Windows takes either).
std::wstring widePath(const std::string& path);
// A UTF-16 name as UTF-8.
std::string narrowPath(const std::wstring& name);
// An ASCII letter in lower case; every other byte as it is.
char asciiLower(char byte);
// The errno whose message says what a GetLastError code means to the user.
int errnoOfWindowsError(unsigned long error);

}  // namespace platform

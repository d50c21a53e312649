#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Which file a name leads to, so that two names of one file are known as one.
namespace platform {

// The device (or volume) and the file's number on it; zeros when the name cannot be looked at.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;
FileIdentity fileIdentityOf(const std::string& path);

}  // namespace platform

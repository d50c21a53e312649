/*
 * Uses stat, which follows symbolic links, so a link and its target compare equal.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace platform {

FileIdentity fileIdentityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

}  // namespace platform

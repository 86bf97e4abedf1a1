// A file's identity as POSIX tells it: device, inode, length and time of
// the last change to the nanosecond.
#pragma once

#include <sys/stat.h>

#include "platform/file_system.h"

namespace bbneat {

inline FileIdentity IdentityOf(const struct stat& info) {
  auto nanoseconds = static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                     static_cast<std::uint64_t>(info.st_mtim.tv_nsec);
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::uint64_t>(info.st_size), nanoseconds};
}

}  // namespace bbneat

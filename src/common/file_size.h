// The width of file lengths and offsets, and of the numbers a file system
// tells a file by: what the history's layout and the platform both count in.
#pragma once

#include <cstdint>

namespace bbneat {

// As wide as the system needs: DOS's files stay below 4 GB and it numbers
// no file, and its 16-bit code pays for every wider sum.
#ifdef BBNEAT_FILES_UNDER_4_GB
using FileSize = std::uint32_t;
using FileNumber = std::uint32_t;
#else
using FileSize = std::uint64_t;
using FileNumber = std::uint64_t;
#endif

}  // namespace bbneat

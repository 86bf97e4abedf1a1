// The system's code for why a call failed: what the file system hands the
// core, and what a failure of the run carries to be told in its words.
#pragma once

#include <cstdint>

namespace bbneat {

// 0 when the system said nothing.
using SystemError = std::uint32_t;

}  // namespace bbneat

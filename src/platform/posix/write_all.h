// Writing a whole buffer to a descriptor, through interrupted and partial
// writes alike.
#pragma once

#include <string_view>

namespace bbneat {

// False when the system refused a write or stored nothing (a full disk),
// with errno telling why.
bool WriteAll(int fd, std::string_view bytes);

// The same for a descriptor opened not to wait (O_NONBLOCK): waits for room
// at most `seconds` in all, then fails with ETIMEDOUT.
bool WriteAllWithin(int fd, std::string_view bytes, int seconds);

// Milliseconds on a clock that no change of the time of day moves.
long MonotonicMilliseconds();

}  // namespace bbneat

// Writing a whole buffer to a descriptor, through interrupted and partial
// writes alike.
#pragma once

#include <string_view>

namespace bbneat {

// False when the system refused a write or stored nothing (a full disk),
// with errno telling why.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace bbneat

// Turns the command line into the output path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bbneat {

constexpr std::size_t kLongestCommandLine = 126;

// Leading blanks skipped, ASCII letters upper-cased, everything else as typed,
// up to a carriage return or NUL. A command line longer than 126 characters
// fails the run rather than being cut to name some other file.
std::string ReadArgument(std::string_view rawArgumentText);

}  // namespace bbneat

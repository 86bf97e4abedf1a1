// Turns the command line into the output path.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/fixed_text.h"
#include "common/run_failure.h"
#include "platform/system.h"

namespace bbneat {

using OutputPath = FixedText<kLongestCommandLine>;

// Leading blanks skipped, ASCII letters upper-cased, everything else as typed,
// up to a carriage return or NUL. A command line longer than 126 characters
// fails the run rather than being cut to name some other file.
OrFailure<OutputPath> ReadArgument(std::string_view rawArgumentText);

}  // namespace bbneat

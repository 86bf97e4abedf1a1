// Turns the command line into the output path.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/fixed_text.h"
#include "common/run_failure.h"
#include "platform/system.h"

namespace bbneat {

using OutputPath = FixedText<CommandLineText::kCapacity>;

// What the command line asks for: a run, or no more than the help text or
// the version, which write nothing to disk. Those are asked by the whole
// text alone, blanks around it aside and in any case: "--help", "-h" (and
// "/?" where the system's programs take it), "--version".
enum class Request { run, help, version };
Request RequestOf(std::string_view rawArgumentText, bool slashQuestionAsksForHelp);

// The path as the user typed it: leading blanks skipped, up to a carriage
// return or NUL, letters as they were.
std::string_view TypedPath(std::string_view rawArgumentText);

// The typed path with its ASCII letters upper-cased and everything else as
// it is, into `outputPath`. A command line longer than 126 characters fails
// the run rather than being cut to name some other file.
Step ReadArgument(std::string_view rawArgumentText, bool tooLong, OutputPath& outputPath);

}  // namespace bbneat

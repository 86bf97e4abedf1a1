// What the program tells the operator: the banner after a good run, the usage
// screen after any failure.
#pragma once

#include <string_view>

#include "common/run_failure.h"
#include "main/console_lines.h"

namespace bbneat {

// Board name, telephone number and network node address of the authors.
constexpr std::string_view kContactLine = "MaPLe BBS [613] 555-0143 (1:249/1280)";

Step ShowBanner(ConsoleLines& console, std::string_view outputPath);
Step ShowUsage(ConsoleLines& console);

}  // namespace bbneat

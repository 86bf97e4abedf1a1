// What the program tells the operator: the banner after a good run, the usage
// screen after any failure.
#pragma once

#include <string>
#include <string_view>

#include "main/console_lines.h"

namespace bbneat {

// Board name, telephone number and network node address of the authors.
constexpr std::string_view kContactLine = "MaPLe BBS [613] 555-0143 (1:249/1280)";

void ShowBanner(ConsoleLines& console, const std::string& outputPath);
void ShowUsage(ConsoleLines& console);

}  // namespace bbneat

// What the program tells the operator: the banner after a good run, the usage
// screen after any failure (with the reason, if the sysop asks), and the help
// text and version when asked for them.
#pragma once

#include <string_view>

#include "common/fixed_text.h"
#include "common/run_failure.h"
#include "main/console_lines.h"
#include "platform/file_system.h"

namespace bbneat {

// Board name, telephone number and network node address of the authors.
constexpr std::string_view kContactLine = "MaPLe BBS [613] 555-0143 (1:249/1280)";

// The texts of the run that failures name.
struct FailureSubjects {
  std::string_view outputPath;  // as typed, upper-cased
  std::string_view screenFile;  // as resolved
  std::string_view history;     // as resolved
  std::string_view unknownSwitch;
};

// What failed, in one line: the failure's words with its subject, and the
// system's own words where it gave any ("cannot open C:\RG\MSIC\NEAT.ANS for
// writing: path not found").
using FailureText = FixedText<kLongestPath + 160>;
void DescribeFailure(const RunFailure& failure, const FailureSubjects& subjects, FileSystem& files,
                     FailureText& into);

Step ShowBanner(ConsoleLines& console, std::string_view outputPath);
// With a reason, one more line tells it ("Reason: " and the failure's
// text), cut with "..." where the console keeps lines short.
Step ShowUsage(ConsoleLines& console, FailureText* reason = nullptr);
// The usage line, the switches, the exit statuses and where the manual is.
Step ShowHelp(ConsoleLines& console, std::string_view manual);
Step ShowVersion(ConsoleLines& console);

}  // namespace bbneat

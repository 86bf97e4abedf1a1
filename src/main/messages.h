// What the program tells the operator: the banner after a good run, the usage
// screen after any failure (with the reason, if the sysop asks), and the help
// text and version when asked for them.
#pragma once

#include <string_view>

#include "common/fixed_text.h"
#include "common/run_failure.h"
#include "main/console_lines.h"
#include "platform/file_system.h"
#include "platform/system.h"

namespace bbneat {

// Board name, telephone number and network node address of the authors.
constexpr std::string_view kContactLine = "MaPLe BBS [613] 555-0143 (1:249/1280)";

// The texts of the run that failures name, each set by its Subject: the
// output path (as typed, upper-cased), the screen file's and the history's
// paths (as resolved), the unknown switch; none for Subject::none.
struct FailureSubjects {
  std::string_view texts[kSubjectCount] = {};
  std::string_view& operator[](Subject subject) { return texts[static_cast<int>(subject)]; }
  std::string_view operator[](Subject subject) const { return texts[static_cast<int>(subject)]; }
};

// What failed, in one line: the failure's words with its subject, and the
// system's own words where it gave any ("cannot open C:\RG\MSIC\NEAT.ANS for
// writing: path not found"). There is room for the longest subject and
// words with every byte shown escaped, in four bytes.
inline constexpr std::size_t kLongestSubject =
    kLongestPath > CommandLineText::kCapacity ? kLongestPath : CommandLineText::kCapacity;
using FailureText = FixedText<128 + 4 * kLongestSubject + 2 + 4 * SystemWords::kCapacity>;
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

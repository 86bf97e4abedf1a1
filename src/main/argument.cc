/*
 * One cut of the raw command line, made by TypedPath, feeds both the help and version test and the
 * upper-cased output path, so the two agree on where the text starts and ends.
 */
#include "main/argument.h"

#include "common/ascii_text.h"
namespace bbneat {
namespace {

static_assert(kLongestCommandLine == 126, "the reason below names the limit");
constexpr FailureCause kTooLong{FailureKind::outputPath, Subject::none,
                                "the command line is longer than 126 characters"};

// Whether the text is the word, which is in lower case, in any case.
bool IsWord(std::string_view text, const char* word) {
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    // The word's end is tested first, so longer text stops here and never indexes past the NUL.
    if (word[i] == '\0' || LowerAscii(text[i]) != word[i]) return false;
  }
  // Rejects a mere beginning: "--he" against "--help" leaves i at 4, on 'l'.
  return word[i] == '\0';
}

}  // namespace

Request RequestOf(std::string_view raw, bool slashQuestionAsksForHelp) {
  std::string_view typed = WithoutTrailingBlanks(TypedPath(raw));
  if (IsWord(typed, "--help") || IsWord(typed, "-h") ||
      (slashQuestionAsksForHelp && IsWord(typed, "/?"))) {
    return Request::help;
  }
  return IsWord(typed, "--version") ? Request::version : Request::run;
}

std::string_view TypedPath(std::string_view raw) {
  const char* start = raw.data();
  const char* end = start + raw.size();
  while (start < end && *start == ' ') ++start;
  // Only CR or NUL ends the path; blanks within or after it stay, for callers to trim.
  const char* stop = start;
  while (stop < end && *stop != '\r' && *stop != '\0') ++stop;
  return {start, static_cast<std::size_t>(stop - start)};
}

Step ReadArgument(std::string_view raw, bool tooLong, OutputPath& path) {
  // Emptied before the length test, so a refused command line leaves no path behind.
  path.clear();
  if (tooLong) return RunFailure{&kTooLong};
  for (char c : TypedPath(raw)) {
    path.push_back(UpperAscii(c));
  }
  return {};
}

}  // namespace bbneat

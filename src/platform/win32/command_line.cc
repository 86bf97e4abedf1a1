/*
 * Takes the program name off a Windows command line and a wrapping pair of quotes off a path, by
 * scanning the text alone. Neither function fails: text without the expected shape comes back
 * empty or unchanged.
 */
#include "platform/win32/command_line.h"

namespace bbneat {

std::u16string_view TextAfterProgramName(std::u16string_view commandLine) {
  bool inQuotes = false;
  std::size_t at = 0;
  for (; at < commandLine.size(); ++at) {
    char16_t c = commandLine[at];
    if (c == u'"') inQuotes = !inQuotes;
    if (!inQuotes && (c == u' ' || c == u'\t')) break;
  }
  // With no blank after the name, `at` equals the size and the result is empty.
  return commandLine.substr(at);
}

std::u16string WithoutWrappingQuotes(std::u16string_view text) {
  std::size_t open = text.find_first_not_of(u' ');
  std::size_t close = text.find_last_not_of(u' ');
  // Asking for close > open keeps a lone quote from counting as both ends of a pair.
  bool wrapped = open != std::u16string_view::npos && close > open && text[open] == u'"' &&
                 text[close] == u'"' && text.substr(open + 1, close - open - 1).find(u'"') ==
                                            std::u16string_view::npos;
  if (!wrapped) return std::u16string(text);
  // Blanks outside the quotes stay.
  std::u16string unwrapped(text.substr(0, open));
  unwrapped += text.substr(open + 1, close - open - 1);
  unwrapped += text.substr(close + 1);
  return unwrapped;
}

}  // namespace bbneat

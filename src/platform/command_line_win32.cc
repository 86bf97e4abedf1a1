// Windows hands the program its whole command line as one text; the words of
// argv are the C runtime's reading of it and are not used.
#include <windows.h>

#include <string_view>

#include "platform/command_line.h"
#include "platform/wide_text.h"
#include "platform/windows_command_line.h"

namespace bbneat {

std::string RawArgumentText(int, char**) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  const wchar_t* line = ::GetCommandLineW();
  std::u16string_view commandLine(reinterpret_cast<const char16_t*>(line), ::wcslen(line));
  return Wtf8FromUtf16(WithoutWrappingQuotes(TextAfterProgramName(commandLine)));
}

}  // namespace bbneat

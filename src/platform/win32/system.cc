// The process on Windows, made safe for one run: standard handles that are
// missing are filled before any file is opened, and the break keys stop
// nothing while the run lasts.
#include <windows.h>

#include <cwchar>
#include <new>
#include <string>
#include <string_view>

#include "platform/win32/console.h"
#include "platform/win32/file_system.h"
#include "platform/win32/standard_handles.h"
#include "platform/system.h"
#include "platform/text/wide_text.h"
#include "platform/text/windows_command_line.h"

namespace bbneat {
namespace {

// Ctrl+C and Ctrl+Break are taken as handled, so they stop nothing; closing
// the window or logging off still ends the program as usual.
BOOL WINAPI IgnoreBreakKeys(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// Windows hands the program its whole command line as one text; the words
// of argv are the C runtime's reading of it and are not used. The limit
// counts characters, as the console shows them, not the bytes they take.
Invocation RawArgumentText(CommandLineText& text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  const wchar_t* line = ::GetCommandLineW();
  std::u16string_view commandLine(reinterpret_cast<const char16_t*>(line), std::wcslen(line));
  try {
    std::string bytes = Wtf8FromUtf16(WithoutWrappingQuotes(TextAfterProgramName(commandLine)));
    std::string_view taken = bytes;
    text.append(taken.substr(0, CommandLineText::kCapacity));
    return {text, CharactersIn(bytes) > kLongestCommandLine};
  } catch (const std::bad_alloc&) {
    return {text, true};  // refused as too long, whatever it said
  }
}

// The standing switches, in the BBNEAT variable: its first kLongestSwitches
// characters, as the console shows them, into `text`; the result tells
// whether there were more.
bool ReadSwitches(SwitchesText& text) {
  DWORD size = ::GetEnvironmentVariableW(L"BBNEAT", nullptr, 0);  // with its NUL
  if (size == 0) return false;
  std::wstring value(size, L'\0');
  DWORD length = ::GetEnvironmentVariableW(L"BBNEAT", value.data(), size);
  if (length >= size) length = 0;  // changed in between: no thread of this program changes it
  std::string bytes =
      Wtf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(value.data()), length));
  std::size_t cut = 0;
  for (std::size_t characters = 0; cut < bytes.size(); ++cut) {
    bool startsCharacter = (static_cast<unsigned char>(bytes[cut]) & 0xC0) != 0x80;
    if (startsCharacter && characters++ == kLongestSwitches) break;
  }
  text.append(std::string_view(bytes).substr(0, cut));
  return cut < bytes.size();
}

}  // namespace

int RunOnSystem(int, char**, RunFunction run, RunRoom& room) {
  FillMissingStandardHandles();
  BOOL breakKeysIgnored = ::SetConsoleCtrlHandler(IgnoreBreakKeys, TRUE);
  int status;
  {
    Win32Console console;
    Win32FileSystem files;
    CommandLineText text;
    Invocation invocation = RawArgumentText(text);
    SwitchesText switches;
    try {
      invocation.switchesTooLong = ReadSwitches(switches);
    } catch (const std::bad_alloc&) {
      // No memory for the value: a value the run cannot take whole.
      invocation.switchesTooLong = true;
    }
    invocation.switches = switches;
    invocation.slashQuestionAsksForHelp = true;
    invocation.manual = "README.TXT, beside bbneat.exe";
    status = run(console, files, invocation, room);
  }
  if (breakKeysIgnored) ::SetConsoleCtrlHandler(IgnoreBreakKeys, FALSE);
  return status;
}

}  // namespace bbneat

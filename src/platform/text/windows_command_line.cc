#include "platform/text/windows_command_line.h"

namespace bbneat {

std::u16string_view TextAfterProgramName(std::u16string_view commandLine) {
  bool inQuotes = false;
  std::size_t at = 0;
  for (; at < commandLine.size(); ++at) {
    char16_t c = commandLine[at];
    if (c == u'"') inQuotes = !inQuotes;
    if (!inQuotes && (c == u' ' || c == u'\t')) break;
  }
  return commandLine.substr(at);
}

std::u16string WithoutWrappingQuotes(std::u16string_view text) {
  std::size_t open = text.find_first_not_of(u' ');
  std::size_t close = text.find_last_not_of(u' ');
  bool wrapped = open != std::u16string_view::npos && close > open && text[open] == u'"' &&
                 text[close] == u'"' && text.substr(open + 1, close - open - 1).find(u'"') ==
                                            std::u16string_view::npos;
  if (!wrapped) return std::u16string(text);
  std::u16string unwrapped(text.substr(0, open));
  unwrapped += text.substr(open + 1, close - open - 1);
  unwrapped += text.substr(close + 1);
  return unwrapped;
}

namespace {

char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c; }

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (FoldAscii(text[i]) != FoldAscii(start[i])) return false;
  }
  return true;
}

// NUL, CON, PRN and AUX, COM1 to COM9 and LPT1 to LPT9, and the console's
// own CONOUT$ and CONIN$.
bool IsCharacterDevice(std::u16string_view name) {
  for (std::u16string_view device : {u"nul", u"con", u"prn", u"aux", u"conout$", u"conin$"}) {
    if (name.size() == device.size() && StartsWithIgnoringCase(name, device)) return true;
  }
  return name.size() == 4 && (StartsWithIgnoringCase(name, u"com") || StartsWithIgnoringCase(name, u"lpt")) &&
         name[3] >= u'1' && name[3] <= u'9';
}

}  // namespace

bool NamesRawDevice(std::u16string_view fullPath) {
  if (!StartsWithIgnoringCase(fullPath, u"\\\\.\\") && !StartsWithIgnoringCase(fullPath, u"\\\\?\\")) {
    return false;
  }
  std::u16string_view device = fullPath.substr(4);
  if (StartsWithIgnoringCase(device, u"globalroot")) return true;
  // Separators that end the name add no file to it: \\.\PhysicalDrive0\ is
  // the disk still.
  while (!device.empty() && device.back() == u'\\') device.remove_suffix(1);
  // A name below the device is a file on it (\\?\C:\BOARD\NEAT.ANS).
  if (device.find(u'\\') != std::u16string_view::npos) return false;
  return !IsCharacterDevice(device);
}

}  // namespace bbneat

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

// NUL, CON, PRN and AUX, the serial and printer ports COMn and LPTn (Windows
// numbers serial ports past 9: COM10, COM256), and the console's own CONOUT$
// and CONIN$.
bool IsCharacterDevice(std::u16string_view name) {
  for (std::u16string_view device : {u"nul", u"con", u"prn", u"aux", u"conout$", u"conin$"}) {
    if (name.size() == device.size() && StartsWithIgnoringCase(name, device)) return true;
  }
  bool port = StartsWithIgnoringCase(name, u"com") || StartsWithIgnoringCase(name, u"lpt");
  if (name.size() < 4 || !port) return false;
  for (char16_t c : name.substr(3)) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

std::u16string_view WithoutTrailingSeparators(std::u16string_view name) {
  while (!name.empty() && name.back() == u'\\') name.remove_suffix(1);
  return name;
}

}  // namespace

NamedDevice DeviceNamedBy(std::u16string_view fullPath) {
  if (!StartsWithIgnoringCase(fullPath, u"\\\\.\\") && !StartsWithIgnoringCase(fullPath, u"\\\\?\\")) {
    return NamedDevice::none;
  }
  std::u16string_view device = fullPath.substr(4);
  if (StartsWithIgnoringCase(device, u"globalroot")) return NamedDevice::raw;
  if (StartsWithIgnoringCase(device, u"pipe") && (device.size() == 4 || device[4] == u'\\')) {
    bool named = !WithoutTrailingSeparators(device.substr(4)).empty();
    return named ? NamedDevice::pipe : NamedDevice::pipeRoot;
  }
  // Separators that end the name add no file to it: \\.\PhysicalDrive0\ is
  // the disk still.
  device = WithoutTrailingSeparators(device);
  // A name below the device is a file on it (\\?\C:\BOARD\NEAT.ANS).
  if (device.find(u'\\') != std::u16string_view::npos) return NamedDevice::none;
  return IsCharacterDevice(device) ? NamedDevice::character : NamedDevice::raw;
}

}  // namespace bbneat

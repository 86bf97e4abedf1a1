// The Windows command line is one text, program name included; the program
// wants what follows the name, as typed.
#pragma once

#include <string>
#include <string_view>

namespace bbneat {

// Everything after the program name, leading blanks included. The name ends,
// as the C runtime reads it, at the first blank or tab outside double quotes.
std::u16string_view TextAfterProgramName(std::u16string_view commandLine);

// The text with the double quotes that wrap the path taken away: one pair,
// the first after the leading blanks and the last before the trailing ones.
// Windows users quote a path that holds blanks, and no Windows name can hold a
// quote; any other quote is left in place, to be refused with the name.
std::u16string WithoutWrappingQuotes(std::u16string_view text);

// What a full path reaches, as far as its text tells before anything is
// opened. Only the device namespace (\\.\, \\?\) holds anything but files;
// GetFullPathNameW has already put DOS's device names (NUL, CON, COM1, ...)
// there.
enum class NamedDevice {
  none,       // a file's path: C:\..., \\?\C:\..., \\?\UNC\..., a volume's file
  character,  // a device of DOS's names, or the console's own CONOUT$ and CONIN$
  pipe,       // \\.\pipe\NAME
  pipeRoot,   // \\.\pipe\ with no name: the pipe file system itself
  raw,        // a disk, partition or volume itself (\\.\PhysicalDrive0, \\.\C:,
              // \\?\Volume{...}, \\?\GLOBALROOT\...), or another device: writing a
              // screen there would land on its first sectors
};
NamedDevice DeviceNamedBy(std::u16string_view fullPath);

}  // namespace bbneat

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

// Whether a full path names a disk, a partition or a volume itself rather
// than a file on one (\\.\PhysicalDrive0, \\.\C:, \\?\Volume{...},
// \\?\GLOBALROOT\...): writing a screen there would land on its first
// sectors. The character devices of DOS's names (NUL, CON, COM1, ...) take
// text, and are no such path.
bool NamesRawDevice(std::u16string_view fullPath);

}  // namespace bbneat

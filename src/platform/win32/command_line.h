// The Windows command line is one text, program name included; the program
// wants what follows the name, as typed.
#pragma once

#include <string_view>
#include <string>

namespace bbneat {

// Everything after the program name, leading blanks included. The name ends,
// as the C runtime reads it, at the first blank or tab outside double quotes.
std::u16string_view TextAfterProgramName(std::u16string_view commandLine);

// The text with the double quotes that wrap the path taken away: one pair,
// the first after the leading blanks and the last before the trailing ones.
// Windows users quote a path that holds blanks, and no Windows name can hold a
// quote; any other quote is left in place, to be refused with the name.
std::u16string WithoutWrappingQuotes(std::u16string_view text);

}  // namespace bbneat

// Conversion between the byte strings the program works with and the UTF-16
// text of the Windows API. Bytes are WTF-8: UTF-8 that also carries a lone
// surrogate, so that every name the system hands over comes back unchanged
// and can never turn into the name of some other file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bbneat {

std::string Wtf8FromUtf16(std::u16string_view text);

// The characters that the bytes hold, as the console shows them: one for
// each code point, a surrogate pair or a lone surrogate alike.
std::size_t CharactersIn(std::string_view wtf8);

// Empty when the bytes are not WTF-8 (a stray continuation byte, a sequence
// cut short, an overlong form, a value past U+10FFFF, or a surrogate pair
// spelt as two three-byte sequences, which would give two names one text).
std::optional<std::u16string> Utf16FromWtf8(std::string_view bytes);

}  // namespace bbneat

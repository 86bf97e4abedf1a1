/*
 * Converts between UTF-16 and WTF-8 one code point at a time. Towards bytes nothing is refused: a
 * surrogate pair is joined into one code point and a lone surrogate is encoded as a three-byte
 * sequence. Towards UTF-16 each sequence is decoded and checked before it is appended, and a
 * single bad one discards the whole result. Both directions keep one spelling for each text, so
 * distinct names stay distinct.
 */
#include "platform/text/wide_text.h"

namespace bbneat {
namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendCodePoint(char32_t point, std::string& out) {
  auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
  if (point < 0x80) {
    byte(point);
  } else if (point < 0x800) {
    byte(0xC0 | (point >> 6));
    byte(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    byte(0xE0 | (point >> 12));
    byte(0x80 | ((point >> 6) & 0x3F));
    byte(0x80 | (point & 0x3F));
  } else {
    byte(0xF0 | (point >> 18));
    byte(0x80 | ((point >> 12) & 0x3F));
    byte(0x80 | ((point >> 6) & 0x3F));
    byte(0x80 | (point & 0x3F));
  }
}

void AppendUtf16(char32_t point, std::u16string& out) {
  if (point < 0x10000) {
    out += static_cast<char16_t>(point);
  } else {
    // The 20 bits left are split in two: U+1F600 leaves 0xF600, whose upper ten bits (0x3D) give
    // 0xD83D and lower ten (0x200) give 0xDE00.
    point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (point >> 10));
    out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
  }
}

// The code point that starts at bytes[at], and how many bytes it takes.
struct Decoded {
  char32_t point = 0;
  std::size_t length = 0;  // 0: not WTF-8
};

Decoded DecodeAt(std::string_view bytes, std::size_t at) {
  unsigned char lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t point;
  char32_t smallest;
  // 0xC0 and 0xC1 are no leads, since they could begin only overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07, smallest = 0x10000;
  } else {
    return {};
  }
  // The caller keeps `at` below the size, so the subtraction cannot wrap.
  if (bytes.size() - at < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return {};
    point = (point << 6) | (next & 0x3F);
  }
  // Overlong forms are caught by value: E0 80 AF decodes to 0x2F, below the 0x800 that three bytes
  // must reach. A surrogate passes here, and Utf16FromWtf8 judges it by its neighbour.
  if (point < smallest || point > 0x10FFFF) return {};
  return {point, length};
}

}  // namespace

std::string Wtf8FromUtf16(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      char32_t low = text[++i];
      AppendCodePoint(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
    } else {
      AppendCodePoint(unit, out);  // a lone surrogate is kept as it is
    }
  }
  return out;
}

std::size_t CharactersIn(std::string_view wtf8) {
  std::size_t characters = 0;
  for (char c : wtf8) {
    // Each code point has exactly one byte that is not a continuation, so E2 82 AC counts as one.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;  // not a continuation byte
  }
  return characters;
}

std::optional<std::u16string> Utf16FromWtf8(std::string_view bytes) {
  std::u16string out;
  bool lastWasHighSurrogate = false;
  for (std::size_t at = 0; at < bytes.size();) {
    Decoded decoded = DecodeAt(bytes, at);
    if (decoded.length == 0) return std::nullopt;
    // Appended side by side, the two halves would read as a true pair, the same UTF-16 that the
    // four-byte form gives.
    if (lastWasHighSurrogate && IsLowSurrogate(decoded.point)) return std::nullopt;
    lastWasHighSurrogate = IsHighSurrogate(decoded.point);
    AppendUtf16(decoded.point, out);
    at += decoded.length;
  }
  return out;
}

}  // namespace bbneat

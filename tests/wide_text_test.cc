// Names cross between the program's bytes and the Windows API's UTF-16 text
// without changing on the way.
#include "platform/text/wide_text.h"

#include <gtest/gtest.h>

namespace bbneat {
namespace {

TEST(WideTextTest, ConvertsBothWaysAndBack) {
  struct Case {
    std::u16string wide;
    std::string bytes;
  };
  const Case cases[] = {
      {u"", ""},
      {u"C:\\BOARD\\NEAT.ANS", "C:\\BOARD\\NEAT.ANS"},
      {u"\u00e9", "\xc3\xa9"},                             // two bytes
      {u"\u20ac", "\xe2\x82\xac"},                         // three bytes
      {u"\U0001F600", "\xf0\x9f\x98\x80"},                 // a surrogate pair, four bytes
      {std::u16string(1, char16_t{0xD800}), "\xed\xa0\x80"},  // lone high surrogate
      {std::u16string(1, char16_t{0xDFFF}), "\xed\xbf\xbf"},  // lone low surrogate
      {std::u16string{char16_t{0xDC00}, char16_t{0xD800}}, "\xed\xb0\x80\xed\xa0\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wtf8FromUtf16(c.wide), c.bytes);
    EXPECT_EQ(Utf16FromWtf8(c.bytes), c.wide);
  }
}

TEST(WideTextTest, RefusesBytesThatAreNotWtf8) {
  for (std::string bytes : {"\x80", "a\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xf4\x90\x80\x80",
                            "\xf8\x88\x80\x80\x80", "\xc3\x28",
                            // a pair spelt as two halves would give a second
                            // spelling of one name
                            "\xed\xa0\x80\xed\xb0\x80"}) {
    EXPECT_EQ(Utf16FromWtf8(bytes), std::nullopt) << bytes;
  }
}

// The console shows a character for each code point, however many bytes
// its UTF-8 form takes.
TEST(WideTextTest, CountsCharactersAsTheConsoleShowsThem) {
  EXPECT_EQ(CharactersIn(""), 0u);
  EXPECT_EQ(CharactersIn("NEAT.ANS"), 8u);
  EXPECT_EQ(CharactersIn("\xc3\xa4"), 1u);               // two bytes
  EXPECT_EQ(CharactersIn("\xe2\x82\xac" "1"), 2u);      // three bytes and one
  EXPECT_EQ(CharactersIn("\xf0\x9f\x98\x80"), 1u);       // a surrogate pair
  EXPECT_EQ(CharactersIn("\xed\xa0\x80"), 1u);           // a lone surrogate
  EXPECT_EQ(CharactersIn(Wtf8FromUtf16(std::u16string(64, u'\u00e4'))), 64u);
}

}  // namespace
}  // namespace bbneat

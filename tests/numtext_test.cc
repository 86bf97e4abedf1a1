/*
 * Pins down the exact blanks around numbers, on which the layout of the screen's text depends. One
 * table runs every value through three forms of the same number, a second test covers runs of
 * blanks, and the last checks that a day's figures land in the right texts in the six-column form.
 */
#include <gtest/gtest.h>

#include "numtext/numtext.h"

namespace bbneat {
namespace {

// One value and its three expected forms. A blank stands where a minus sign would, the print item
// adds one blank behind, and the six-column form pads to six characters. The longest value,
// -32768, fills all six, so none has to be cut.
struct NumberForms {
  std::int16_t value;
  const char* signedNumber;
  const char* printItem;
  const char* sixColumn;
};

// CTest names each case by what this prints, so the value alone: the
// default dump of the bytes holds pointers that change from run to run.
void PrintTo(const NumberForms& forms, std::ostream* out) { *out << forms.value; }

class NumberFormsTest : public ::testing::TestWithParam<NumberForms> {};

TEST_P(NumberFormsTest, GivesEachForm) {
  const NumberForms& forms = GetParam();
  EXPECT_EQ(SignedNumberText(forms.value), forms.signedNumber);
  EXPECT_EQ(PrintItemText(forms.value), forms.printItem);
  EXPECT_EQ(SixColumnText(forms.value), forms.sixColumn);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberFormsTest,
                         ::testing::Values(NumberForms{0, " 0", " 0 ", " 0    "},
                                           NumberForms{5, " 5", " 5 ", " 5    "},
                                           NumberForms{23, " 23", " 23 ", " 23   "},
                                           NumberForms{365, " 365", " 365 ", " 365  "},
                                           NumberForms{1024, " 1024", " 1024 ", " 1024 "},
                                           NumberForms{9999, " 9999", " 9999 ", " 9999 "},
                                           NumberForms{10000, " 10000", " 10000 ", " 10000"},
                                           NumberForms{32767, " 32767", " 32767 ", " 32767"},
                                           NumberForms{-1, "-1", "-1 ", "-1    "},
                                           NumberForms{-9999, "-9999", "-9999 ", "-9999 "},
                                           NumberForms{-32768, "-32768", "-32768 ", "-32768"}));

TEST(BlankRunTest, GivesAsManyBlanksAsCountedAndWrapsAtTheShortStringLimit) {
  struct Case {
    std::int16_t count;
    std::size_t blanks;
  };
  // Counts of zero or less give no blanks. Above that the length is the count modulo 255: 254
  // stays whole, 255 gives 0, 256 gives 1 and 32767 gives 127.
  for (Case c : {Case{-5, 0}, Case{0, 0}, Case{8, 8}, Case{19, 19}, Case{254, 254},
                 Case{255, 0}, Case{256, 1}, Case{32767, 32767 % 255}}) {
    EXPECT_EQ(BlankRun(c.count), std::string(c.blanks, ' ')) << "count " << c.count;
  }
}

TEST(BuildFigureTextsTest, TakesEachTextFromItsOwnFigure) {
  // Each figure has a value of its own, so two texts taken from each other's figure would show.
  DayFigures day;
  day.dayCount = 365;
  day.callers = -1;
  day.posts = 10000;
  day.uploads = 7;
  day.downloads = -32768;
  day.newUsers = 99;  // figures shown as print items are not among them
  FigureTexts texts = BuildFigureTexts(day);
  EXPECT_EQ(texts.dayCount, " 365  ");
  EXPECT_EQ(texts.callers, "-1    ");
  EXPECT_EQ(texts.posts, " 10000");
  EXPECT_EQ(texts.uploads, " 7    ");
  EXPECT_EQ(texts.downloads, "-32768");
}

}  // namespace
}  // namespace bbneat

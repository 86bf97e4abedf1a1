/*
 * Turns 16-bit figures into the screen's number texts; the padded forms all build on
 * SignedNumberText, so sign and digits are decided in one place.
 */
#include "numtext/numtext.h"

namespace bbneat {

SignedText SignedNumberText(std::int16_t value) {
  SignedText text;
  text.push_back(value < 0 ? '-' : ' ');
  // Worked out wider than 16 bits, so that -32768 has a magnitude.
  std::int32_t magnitude = value < 0 ? -static_cast<std::int32_t>(value) : value;
  char digits[5];
  int count = 0;
  // Digits come out lowest first: 23 is held as '3', '2' and copied out backwards. Testing
  // afterwards gives 0 its one digit.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  while (count > 0) text.push_back(digits[--count]);
  return text;
}

PrintItem PrintItemText(std::int16_t value) {
  PrintItem text;
  text.append(SignedNumberText(value));
  text.push_back(' ');
  return text;
}

SixColumns SixColumnText(std::int16_t value) {
  SixColumns text;
  text.append(SignedNumberText(value));
  // Never negative: the longest text, "-32768", fills all six bytes and gets no blanks.
  text.append(SixColumns::kCapacity - text.size(), ' ');
  return text;
}

FigureTexts BuildFigureTexts(const DayFigures& day) {
  FigureTexts texts;
  texts.dayCount = SixColumnText(day.dayCount);
  texts.callers = SixColumnText(day.callers);
  texts.posts = SixColumnText(day.posts);
  texts.uploads = SixColumnText(day.uploads);
  texts.downloads = SixColumnText(day.downloads);
  return texts;
}

}  // namespace bbneat

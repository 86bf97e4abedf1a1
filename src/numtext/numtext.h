// The text forms in which the statistics screen shows its numbers. All are
// pure: a sign position (blank or minus), then the decimal digits.
#pragma once

#include <cstdint>

#include "common/fixed_text.h"
#include "common/day_figures.h"

namespace bbneat {

// A 16-bit figure has at most five digits behind its sign position.
using SignedText = FixedText<6>;
using PrintItem = FixedText<7>;
using SixColumns = FixedText<6>;
// The board's short strings hold at most 254 characters.
using Blanks = FixedText<254>;

// " 23", "-1", " 0": sign position, then digits without leading zeros.
SignedText SignedNumberText(std::int16_t value);
// The signed-number form and one blank: " 23 ".
PrintItem PrintItemText(std::int16_t value);
// The signed-number form filled with blanks to six bytes: " 23   ".
SixColumns SixColumnText(std::int16_t value);
// As many blanks as the count says, none for a negative count; counts of 255
// and more wrap round modulo 255, as the board's short strings do. Known
// counts make their blanks when the program is built.
constexpr Blanks BlankRun(std::int16_t count) {
  Blanks blanks;
  if (count > 0) blanks.append(static_cast<std::size_t>(count % 255), ' ');
  return blanks;
}

// The figures that stand in six columns on the screen.
struct FigureTexts {
  SixColumns dayCount;
  SixColumns callers;
  SixColumns posts;
  SixColumns uploads;
  SixColumns downloads;
};

FigureTexts BuildFigureTexts(const DayFigures& day);

}  // namespace bbneat

// The text forms in which the statistics screen shows its numbers. All are
// pure: a sign position (blank or minus), then the decimal digits.
#pragma once

#include <cstdint>
#include <string>

#include "history/day_figures.h"

namespace bbneat {

// " 23", "-1", " 0": sign position, then digits without leading zeros.
std::string SignedNumberText(std::int16_t value);
// The signed-number form and one blank: " 23 ".
std::string PrintItemText(std::int16_t value);
// The signed-number form filled with blanks to six bytes: " 23   ".
std::string SixColumnText(std::int16_t value);
// As many blanks as the count says, none for a negative count; counts of 255
// and more wrap round modulo 255, as the board's short strings do.
std::string BlankRun(std::int16_t count);

// The figures that stand in six columns on the screen.
struct FigureTexts {
  std::string dayCount;
  std::string callers;
  std::string posts;
  std::string uploads;
  std::string downloads;
};

FigureTexts BuildFigureTexts(const DayFigures& day);

}  // namespace bbneat

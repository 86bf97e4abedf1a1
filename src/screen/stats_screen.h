// The statistics screen: nine CR LF lines of code page 437 text coloured with
// ANSI SGR sequences, showing the latest day under a title and above a credit.
#pragma once

#include <string_view>

#include "common/fixed_text.h"
#include "common/run_failure.h"
#include "common/day_figures.h"
#include "numtext/numtext.h"

namespace bbneat {

// The longest screen: every print item at its widest, seven bytes.
inline constexpr std::size_t kLongestScreen = 771;
using ScreenBytes = FixedText<kLongestScreen>;

// Where the screen's bytes go; write() takes them in order, unchanged.
class ByteOutput {
 public:
  virtual Step write(std::string_view bytes) = 0;

 protected:
  ~ByteOutput() = default;
};

// Every byte of the screen file for these figures, into `into`.
void RenderStatsScreen(const DayFigures& day, const FigureTexts& texts, ScreenBytes& into);

Step WriteStatsScreen(ByteOutput& screenFile, const DayFigures& day, const FigureTexts& texts);

}  // namespace bbneat

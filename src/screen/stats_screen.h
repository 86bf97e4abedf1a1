// The statistics screen: nine CR LF lines of code page 437 text coloured with
// ANSI SGR sequences, showing the latest day under a title and above a credit.
#pragma once

#include <string>
#include <string_view>

#include "history/day_figures.h"
#include "numtext/numtext.h"

namespace bbneat {

// Where the screen's bytes go; write() takes them in order, unchanged.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  virtual void write(std::string_view bytes) = 0;
};

// Every byte of the screen file for these figures.
std::string RenderStatsScreen(const DayFigures& day, const FigureTexts& texts);

void WriteStatsScreen(ByteOutput& screenFile, const DayFigures& day, const FigureTexts& texts);

}  // namespace bbneat

#include "numtext/numtext.h"

#include <cstdlib>

namespace bbneat {

std::string SignedNumberText(std::int16_t value) {
  std::string text(1, value < 0 ? '-' : ' ');
  text += std::to_string(std::abs(static_cast<std::int32_t>(value)));
  return text;
}

std::string PrintItemText(std::int16_t value) { return SignedNumberText(value) + ' '; }

std::string SixColumnText(std::int16_t value) {
  std::string text = SignedNumberText(value);
  if (text.size() < 6) text.append(6 - text.size(), ' ');
  return text;
}

std::string BlankRun(std::int16_t count) {
  if (count <= 0) return {};
  return std::string(static_cast<std::size_t>(count % 255), ' ');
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

#include "main/console_lines.h"

#include <cstddef>

#include "main/run_failure.h"

namespace bbneat {
namespace {

void Require(bool done) {
  if (!done) throw RunFailure("cannot write to the console");
}

}  // namespace

void ConsoleLines::clear() {
  Require(console_.clear());
  column_ = 0;
}

void ConsoleLines::setColour(int paletteIndex) { Require(console_.setForeground(paletteIndex)); }

void ConsoleLines::write(std::string_view text) {
  int column = console_.cursorColumn().value_or(column_);
  // Past column 80 of a wider console nothing of the 80-column line is left.
  if (column > 0 && static_cast<std::ptrdiff_t>(text.size()) > kWidth - column) endLine();
  Require(console_.write(text));
  column_ = static_cast<int>((column_ + text.size()) % kWidth);  // the console wraps long text
}

void ConsoleLines::endLine() {
  // CR LF whatever the output: a terminal, or a file that DOS tools read.
  Require(console_.write("\r\n"));
  column_ = 0;
}

}  // namespace bbneat

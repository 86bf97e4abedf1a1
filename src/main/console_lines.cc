#include "main/console_lines.h"

#include <cstddef>

namespace bbneat {

using namespace std::string_view_literals;
namespace {

constexpr FailureCause kConsoleRefused{FailureKind::console, Subject::none,
                                       "cannot write to the console"};

Step Require(bool done) {
  if (!done) return RunFailure{&kConsoleRefused};
  return {};
}

}  // namespace

Step ConsoleLines::clear() {
  column_ = 0;
  if (clearFailed_) return {};
  clearFailed_ = !console_.clear();
  return Require(!clearFailed_);
}

bool ConsoleLines::send(std::string_view bytes) {
  if (output_ == Output::unasked) {
    output_ = gate_.admitsText(console_, StandardStream::output) ? Output::admitted : Output::keptOut;
  }
  return output_ == Output::keptOut || console_.write(bytes);
}

Step ConsoleLines::setColour(int paletteIndex) { return Require(console_.setForeground(paletteIndex)); }

Step ConsoleLines::write(std::string_view text) {
  int column = console_.cursorColumn().value_or(column_);
  auto columns = static_cast<std::ptrdiff_t>(console_.columnsOf(text));
  // Past column 80 of a wider console nothing of the 80-column line is left.
  if (column > 0 && columns > kWidth - column) BBNEAT_TRY(endLine());
  BBNEAT_TRY(Require(send(text)));
  column_ = static_cast<int>((column_ + columns) % kWidth);  // the console wraps long text
  return {};
}

Step ConsoleLines::writeLines(std::string_view lines) {
  column_ = 0;
  return Require(send(lines));
}

Step ConsoleLines::flush() { return Require(console_.flush()); }

Step ConsoleLines::endLine() {
  column_ = 0;
  // CR LF whatever the output: a terminal, or a file that DOS tools read.
  return Require(send("\r\n"sv));
}

}  // namespace bbneat

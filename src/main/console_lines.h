// Lines of coloured text on the console, kept within its 80 columns: a text
// that would run past the end of a line it does not start moves to the next.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/run_failure.h"
#include "platform/console.h"

namespace bbneat {

class ConsoleLines {
 public:
  static constexpr int kWidth = 80;

  explicit ConsoleLines(Console& console) : console_(console) {}

  // Each operation fails the run when the console refuses it.
  Step clear();
  Step setColour(int paletteIndex);
  Step write(std::string_view text);
  // Whole lines, each ended by CR LF, the first at the start of a line.
  Step writeLines(std::string_view lines);
  Step endLine();
  // Sends out the screen of text written so far.
  Step flush();
  // From now on, text is dropped, as if standard output were closed, where
  // standard output is this file.
  void keepTextOutOf(const KnownFile& file) {
    outputKeptOut_ = outputKeptOut_ || console_.reaches(StandardStream::output, file);
  }
  std::optional<std::size_t> longestLine() { return console_.longestLine(); }

 private:
  // Whether the bytes went out, or were dropped as kept out of a file.
  bool send(std::string_view bytes) { return outputKeptOut_ || console_.write(bytes); }

  Console& console_;
  int column_ = 0;  // as far as the text written tells; the console may know better
  bool outputKeptOut_ = false;
};

}  // namespace bbneat

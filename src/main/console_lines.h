// Lines of coloured text on the console, kept within its 80 columns: a text
// that would run past the end of a line it does not start moves to the next.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/run_failure.h"
#include "gate/gate.h"
#include "platform/console.h"

namespace bbneat {

class ConsoleLines {
 public:
  static constexpr int kWidth = 80;

  // Standard output takes text only once `gate` has let it by, asked at
  // the first byte.
  ConsoleLines(Console& console, Gate& gate) : console_(console), gate_(gate) {}

  // Each operation fails the run when the console refuses it. A clear
  // that failed once is not asked again: the run goes on without it, and
  // its failure was the run's already.
  Step clear();
  Step setColour(int paletteIndex);
  Step write(std::string_view text);
  // Whole lines, each ended by CR LF, the first at the start of a line.
  Step writeLines(std::string_view lines);
  Step endLine();
  // Sends out the screen of text written so far.
  Step flush();
  std::optional<std::size_t> longestLine() { return console_.longestLine(); }

 private:
  // Whether the bytes went out, or were dropped, as if standard output
  // were closed, where the gate keeps text out of it.
  bool send(std::string_view bytes);

  Console& console_;
  Gate& gate_;
  int column_ = 0;  // as far as the text written tells; the console may know better
  enum class Output : unsigned char { unasked, admitted, keptOut } output_ = Output::unasked;
  bool clearFailed_ = false;
};

}  // namespace bbneat

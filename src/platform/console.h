// The text console the program talks to: clearing it, colouring it and
// writing to it. One implementation per operating system; a fake in tests.
#pragma once

#include <optional>
#include <string_view>

namespace bbneat {

// Colour indices of the 16-colour PC text palette.
enum PaletteColour : int {
  kBlue = 1,
  kCyan = 3,
  kRed = 4,
  kLightGrey = 7,
  kLightBlue = 9,
  kLightCyan = 11,
  kLightRed = 12,
  kYellow = 14,
  kWhite = 15,
};

// When standard output does not go to the console, write() still sends the
// text there, while clear() and setForeground() act on the screen only.
// Every operation reports false when the system refused it.
class Console {
 public:
  // Blank screen on a black background, cursor top left, foreground 7.
  virtual bool clear() = 0;
  // Sets the foreground palette index (0 to 15); the background stays.
  virtual bool setForeground(int paletteIndex) = 0;
  // Writes the bytes at the cursor, unchanged.
  virtual bool write(std::string_view bytes) = 0;
  // The cursor's column, 0 for the first, where the console keeps it for the
  // asking; empty where only the text written so far can tell (a terminal
  // would have to be asked and its answer read, or the output is redirected).
  virtual std::optional<int> cursorColumn() = 0;
  // Tells the operator, on standard error, of a failure that the run could
  // not show on its usage screen.
  virtual void reportEscapedFailure(std::string_view what) = 0;

 protected:
  ~Console() = default;
};

}  // namespace bbneat

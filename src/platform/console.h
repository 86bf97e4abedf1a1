// The text console the program talks to: clearing it, colouring it and
// writing to it. One implementation per operating system; a fake in tests.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/file_system.h"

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

// The two streams the console's text goes to: the run's own text (the
// usage screen, the banner) and the last word of a failure. Numbered as
// POSIX and DOS number their handles.
enum class StandardStream { output = 1, error = 2 };

// When standard output does not go to the console, write() still sends the
// text there, while clear() and setForeground() act on the terminal only.
// Every operation reports false when the system refused it, or when the
// terminal or the stream could not take it within kLongestWaitSeconds (a
// pipe whose reader hangs, a terminal stopped by XOFF); one that timed out
// is not waited for again.
class Console {
 public:
  // Blanks the terminal on a black background, cursor top left, foreground 7.
  virtual bool clear() = 0;
  // Sets the foreground palette index (0 to 15); the background stays.
  virtual bool setForeground(int paletteIndex) = 0;
  // Writes the bytes at the cursor, unchanged. The console may hold them
  // until flush(), so that a screen of text goes out in one piece.
  virtual bool write(std::string_view bytes) = 0;
  // Writes out whatever is held.
  virtual bool flush() = 0;
  // The columns the text takes on the terminal: one a byte, or one a
  // character where names come in a multi-byte form (Windows).
  virtual std::size_t columnsOf(std::string_view text) = 0;
  // The cursor's column, 0 for the first, where the console keeps it for the
  // asking; empty where only the text written so far can tell (a terminal
  // would have to be asked and its answer read, or the output is redirected).
  virtual std::optional<int> cursorColumn() = 0;
  // Writes a line to standard error as it is, then ends it as the system
  // ends its lines: the failure that the run could not show on its usage
  // screen, told whole, however long its path. The caller has made sure
  // that standard error may take it.
  virtual void reportEscapedFailure(std::string_view line) = 0;
  // The most columns a line of the program's own making may take, where
  // the system has a limit: DOS's TYPE starts a line of 80 on a second.
  virtual std::optional<std::size_t> longestLine() = 0;
  // The stream's handle when it is a file on a disk, as the system tells
  // of the open stream itself: the only kind of stream that can be one of
  // the run's files, and that the run then asks the file system about.
  // Nothing for a terminal, a device or a pipe.
  virtual std::optional<FileHandle> fileOf(StandardStream stream) = 0;

 protected:
  ~Console() = default;
};

}  // namespace bbneat

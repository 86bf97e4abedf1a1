// The console on POSIX systems: a terminal that understands ANSI sequences.
// When standard output is redirected, clearing goes to the controlling
// terminal (if there is one) so that nothing but the text reaches the file.
#pragma once

#include "platform/console.h"

namespace bbneat {

class PosixConsole final : public Console {
 public:
  PosixConsole();
  // Puts the terminal's own colours back.
  ~PosixConsole();
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  bool clear() override;
  bool setForeground(int paletteIndex) override;
  bool write(std::string_view bytes) override;
  std::optional<int> cursorColumn() override { return std::nullopt; }
  void reportEscapedFailure(std::string_view what) override;

 private:
  int screen_ = -1;
  bool ownsScreen_ = false;
  bool colourToScreen_ = false;
  bool screenTouched_ = false;
};

}  // namespace bbneat

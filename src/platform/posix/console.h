// The console on POSIX systems: a terminal that understands ANSI sequences.
// When standard output is redirected, clearing goes to the controlling
// terminal (if there is one) so that nothing but the text reaches the file.
// A screen of text goes out in one write, and no write waits longer than
// the run may.
#pragma once

#include <sys/types.h>

#include "common/fixed_text.h"
#include "platform/console.h"
#include "platform/posix/write_all.h"

namespace bbneat {

class PosixConsole final : public Console {
 public:
  // `wake` wakes the writes that block; the file system may share it.
  explicit PosixConsole(WakeTimer& wake);
  // Puts the terminal's own colours back.
  ~PosixConsole();
  PosixConsole(const PosixConsole&) = delete;
  PosixConsole& operator=(const PosixConsole&) = delete;

  bool clear() override;
  bool setForeground(int paletteIndex) override;
  bool write(std::string_view bytes) override;
  bool flush() override;
  std::size_t columnsOf(std::string_view text) override { return text.size(); }
  std::optional<int> cursorColumn() override { return std::nullopt; }
  std::optional<std::size_t> longestLine() override { return std::nullopt; }
  void reportEscapedFailure(std::string_view line) override;
  std::optional<FileHandle> fileOf(StandardStream stream) override;

 private:
  // A descriptor the console writes to, as it was when the run began.
  struct Target {
    int fd = -1;
    bool isFile = false;
    bool isDevice = false;
    dev_t volume = 0;
    ino_t number = 0;
    dev_t device = 0;  // for a device, which one
  };
  static Target examine(int fd);
  // Whether two descriptors reach one terminal, pipe or file.
  static bool SameEnd(const Target& a, const Target& b);
  // Every byte within the time allowed; what once did not take them in
  // time (a terminal, which standard output and error and the controlling
  // terminal may all be, or a pipe) is not waited for again.
  bool send(const Target& target, std::string_view bytes);

  Target output_;
  Target error_;
  Target terminal_;
  bool ownsTerminal_ = false;
  bool colourToTerminal_ = false;
  bool terminalTouched_ = false;
  std::optional<Target> givenUp_;
  WakeTimer& wake_;
  // The longest screen of text: the banner with a path of 126 characters,
  // its colours and line ends.
  FixedText<512> held_;
};

}  // namespace bbneat

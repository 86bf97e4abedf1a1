// The console on POSIX systems: a terminal that understands ANSI sequences.
// When standard output is redirected, clearing goes to the controlling
// terminal (if there is one) so that nothing but the text reaches the file.
// A screen of text goes out in one write.
#pragma once

#include "common/fixed_text.h"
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
  bool flush() override;
  std::size_t columnsOf(std::string_view text) override { return text.size(); }
  std::optional<int> cursorColumn() override { return std::nullopt; }
  std::optional<std::size_t> longestLine() override { return std::nullopt; }
  void reportEscapedFailure(std::string_view line) override;
  bool reaches(StandardStream stream, const KnownFile& file) override;

 private:
  // A standard descriptor as it is, for telling whether it is one of the
  // run's files: looked at once, when first asked of.
  struct Standard {
    int fd = -1;
    bool examined = false;  // its status asked
    bool isFile = false;
    FileIdentity identity;
    enum class Name : unsigned char { unasked, known, unknown } nameState = Name::unasked;
    PathText name;  // the path it was opened by, asked once, when first needed
  };
  static bool examine(Standard& standard);

  int terminal_ = -1;
  bool ownsTerminal_ = false;
  bool colourToTerminal_ = false;
  bool terminalTouched_ = false;
  Standard output_;
  Standard error_;
  // The longest screen of text: the banner with a path of 126 characters,
  // its colours and line ends.
  FixedText<512> held_;
};

}  // namespace bbneat

// The console under DOS. On the terminal itself, text goes through the BIOS
// video services in the PC colours, so no ANSI driver is needed; when
// standard output is redirected (a file, NUL, a serial port), the text goes
// there as plain bytes and only the clearing reaches the terminal.
#pragma once

#include <cstdint>

#include "platform/console.h"

namespace bbneat::dos {

class DosConsole final : public Console {
 public:
  DosConsole();
  DosConsole(const DosConsole&) = delete;
  DosConsole& operator=(const DosConsole&) = delete;

  bool clear() override;
  bool setForeground(int paletteIndex) override;
  bool write(std::string_view bytes) override;
  bool flush() override { return true; }  // nothing is held
  std::size_t columnsOf(std::string_view text) override { return text.size(); }
  std::optional<int> cursorColumn() override;
  // A line of 80 characters in a file leaves TYPE an empty one behind it.
  std::optional<std::size_t> longestLine() override { return 79; }
  void reportEscapedFailure(std::string_view line) override;
  std::optional<FileHandle> fileOf(StandardStream stream) override;

 private:
  void putCharacter(char c);
  void newLine();
  void scrollUp(std::uint8_t lines);
  void placeCursor();
  // Where the BIOS has the cursor on the page.
  struct Place {
    std::uint8_t row, column;
  };
  Place cursor() const;

  // Standard output is the console device, shown through the BIOS.
  bool toTerminal_ = false;
  // What the BIOS tells of the text mode in use.
  std::uint8_t page_ = 0;
  std::uint8_t columns_ = 80;
  std::uint8_t rows_ = 25;
  // The colour written with: black background, as clearing leaves it.
  std::uint8_t attribute_ = 0x07;
  std::uint8_t row_ = 0;
  std::uint8_t column_ = 0;
  // The last column was just written and the cursor waits there: the next
  // character shown goes to the next line, a line end only ends this one.
  // So text that fills a line exactly is followed by no empty line.
  bool wrapPending_ = false;
};

}  // namespace bbneat::dos

// The console on Windows, through the console API: the screen buffer is
// cleared and coloured directly, and keeps the cursor's column. When standard
// output is redirected, clearing goes to the terminal, the console's own
// screen buffer (CONOUT$), if the process has one, so that nothing but the
// text reaches the file. No write waits longer than the run may.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/console.h"
#include "platform/win32/bounded_write.h"

namespace bbneat {

class Win32Console final : public Console {
 public:
  Win32Console();
  // Puts the console's own colours back.
  ~Win32Console();
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  bool clear() override;
  bool setForeground(int paletteIndex) override;
  bool write(std::string_view bytes) override;
  bool flush() override { return true; }  // nothing is held
  std::size_t columnsOf(std::string_view text) override;
  std::optional<int> cursorColumn() override;
  std::optional<std::size_t> longestLine() override { return std::nullopt; }
  void reportEscapedFailure(std::string_view line) override;
  std::optional<FileHandle> fileOf(StandardStream stream) override;

 private:
  // A standard handle the console writes to, as it was when the run began.
  struct Stream {
    HANDLE handle = nullptr;
    bool isConsole = false;
    bool givenUp = false;  // once its write timed out
  };
  // Every byte within kLongestWaitSeconds, through the write call given. A
  // stream that once did not take them in time is not waited for again; and
  // where it was the console, or the same handle as the other stream, the
  // other is not either: standard output and error, and CONOUT$, are often
  // one console.
  bool send(Stream& stream, std::string_view bytes, WriteCall write = ::WriteFile);

  Stream output_;
  Stream error_;
  // The screen buffer that clearing and colours go to: standard output's,
  // or CONOUT$ when that is redirected; none without a console.
  HANDLE terminal_ = nullptr;
  bool ownsTerminal_ = false;
  bool colourToTerminal_ = false;
  bool terminalTouched_ = false;
  std::optional<WORD> startColour_;
};

}  // namespace bbneat

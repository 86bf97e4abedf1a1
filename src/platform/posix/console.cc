#include "platform/posix/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/posix/write_all.h"

namespace bbneat {
namespace {

// The PC palette orders its colours blue-green-red, ANSI red-green-blue;
// indices 8 to 15 are the bright forms of 0 to 7.
std::string ForegroundSequence(int paletteIndex) {
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int base = (paletteIndex & 8) ? 90 : 30;
  return "\x1b[" + std::to_string(base + kAnsiOfPc[paletteIndex & 7]) + "m";
}

}  // namespace

PosixConsole::PosixConsole() {
  if (::isatty(STDOUT_FILENO)) {
    screen_ = STDOUT_FILENO;
    colourToScreen_ = true;
  } else {
    screen_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ownsScreen_ = screen_ >= 0;
  }
}

PosixConsole::~PosixConsole() {
  // The sequence shows nothing, so there is nobody to tell when it cannot be
  // written.
  if (screenTouched_) WriteAll(screen_, "\x1b[0m");
  if (ownsScreen_) ::close(screen_);
}

bool PosixConsole::clear() {
  if (screen_ < 0) return true;  // no screen to clear
  screenTouched_ = true;
  return WriteAll(screen_, "\x1b[0;37;40m\x1b[2J\x1b[H");
}

bool PosixConsole::setForeground(int paletteIndex) {
  if (!colourToScreen_) return true;
  screenTouched_ = true;
  return WriteAll(STDOUT_FILENO, ForegroundSequence(paletteIndex));
}

bool PosixConsole::write(std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); }

void PosixConsole::reportEscapedFailure(std::string_view what) {
  // The last word: nowhere is left to tell of its failure.
  WriteAll(STDERR_FILENO, "bbneat: ") && WriteAll(STDERR_FILENO, what) &&
      WriteAll(STDERR_FILENO, "\n");
}

}  // namespace bbneat

// The console on POSIX systems: a terminal that understands ANSI sequences.
// When standard output is redirected, clearing goes to the controlling
// terminal (if there is one) so that nothing but the text reaches the file.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "platform/write_all_posix.h"

namespace bbneat {
namespace {

// The PC palette orders its colours blue-green-red, ANSI red-green-blue;
// indices 8 to 15 are the bright forms of 0 to 7.
std::string ForegroundSequence(int paletteIndex) {
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int base = (paletteIndex & 8) ? 90 : 30;
  return "\x1b[" + std::to_string(base + kAnsiOfPc[paletteIndex & 7]) + "m";
}

// Interrupt and quit keys must not stop the run halfway.
constexpr int kBreakSignals[] = {SIGINT, SIGQUIT};

void Ignore(int signal, struct sigaction* previous) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(signal, &ignore, previous);
}

class PosixConsole final : public Console {
 public:
  PosixConsole() {
    for (std::size_t i = 0; i < std::size(kBreakSignals); ++i) {
      Ignore(kBreakSignals[i], &saved_[i]);
    }
    // A reader that goes away must end in a failed write, not in a signal
    // that takes the exit status with it; this holds to the very end, for the
    // last message on standard error too.
    Ignore(SIGPIPE, nullptr);
    if (::isatty(STDOUT_FILENO)) {
      screen_ = STDOUT_FILENO;
      colourToScreen_ = true;
    } else {
      screen_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
      ownsScreen_ = screen_ >= 0;
    }
  }

  ~PosixConsole() override {
    // Puts the terminal's own colours back. The sequence shows nothing, so
    // there is nobody to tell when it cannot be written.
    if (screenTouched_) WriteAll(screen_, "\x1b[0m");
    if (ownsScreen_) ::close(screen_);
    for (std::size_t i = 0; i < std::size(kBreakSignals); ++i) {
      ::sigaction(kBreakSignals[i], &saved_[i], nullptr);
    }
  }

  bool clear() override {
    if (screen_ < 0) return true;  // no screen to clear
    screenTouched_ = true;
    return WriteAll(screen_, "\x1b[0;37;40m\x1b[2J\x1b[H");
  }

  bool setForeground(int paletteIndex) override {
    if (!colourToScreen_) return true;
    screenTouched_ = true;
    return WriteAll(STDOUT_FILENO, ForegroundSequence(paletteIndex));
  }

  bool write(std::string_view bytes) override { return WriteAll(STDOUT_FILENO, bytes); }

  std::optional<int> cursorColumn() override { return std::nullopt; }

 private:
  struct sigaction saved_[std::size(kBreakSignals)] = {};
  int screen_ = -1;
  bool ownsScreen_ = false;
  bool colourToScreen_ = false;
  bool screenTouched_ = false;
};

}  // namespace

std::unique_ptr<Console> OpenSystemConsole() { return std::make_unique<PosixConsole>(); }

}  // namespace bbneat

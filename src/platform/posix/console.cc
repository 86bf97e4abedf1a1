#include "platform/posix/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bbneat {
namespace {

// The PC palette orders its colours blue-green-red, ANSI red-green-blue;
// indices 8 to 15 are the bright forms of 0 to 7.
FixedText<8> ForegroundSequence(int paletteIndex) {
  static constexpr char kAnsiOfPc[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
  FixedText<8> sequence;
  sequence.append((paletteIndex & 8) ? "\x1b[9" : "\x1b[3");
  sequence.push_back(kAnsiOfPc[paletteIndex & 7]);
  sequence.push_back('m');
  return sequence;
}

}  // namespace

PosixConsole::Target PosixConsole::examine(int fd) {
  Target target;
  target.fd = fd;
  struct stat info;
  if (::fstat(fd, &info) != 0) return target;
  target.isFile = S_ISREG(info.st_mode);
  target.isDevice = S_ISCHR(info.st_mode);
  target.volume = info.st_dev;
  target.number = info.st_ino;
  target.device = info.st_rdev;
  return target;
}

bool PosixConsole::SameEnd(const Target& a, const Target& b) {
  if (a.isDevice || b.isDevice) return a.isDevice && b.isDevice && a.device == b.device;
  return a.volume == b.volume && a.number == b.number;
}

bool PosixConsole::send(const Target& target, std::string_view bytes) {
  if (givenUp_ && SameEnd(*givenUp_, target)) {
    errno = ETIMEDOUT;
    return false;
  }
  if (WriteAllWithin(target.fd, bytes, kLongestWaitSeconds, wake_)) return true;
  if (errno == ETIMEDOUT) givenUp_ = target;
  return false;
}

PosixConsole::PosixConsole(WakeTimer& wake) : wake_(wake) {
  output_ = examine(STDOUT_FILENO);
  error_ = examine(STDERR_FILENO);
  // Only a device can be a terminal worth asking.
  if (output_.isDevice && ::isatty(STDOUT_FILENO)) {
    terminal_ = output_;
    colourToTerminal_ = true;
  } else {
    // Not to wait at the open: a terminal's open can wait on its carrier.
    int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    ownsTerminal_ = terminal >= 0;
    if (ownsTerminal_) terminal_ = examine(terminal);
  }
}

PosixConsole::~PosixConsole() {
  // The sequence shows nothing, so there is nobody to tell when it cannot be
  // written.
  flush();
  if (terminalTouched_) send(terminal_, "\x1b[0m");
  if (ownsTerminal_) ::close(terminal_.fd);
}

bool PosixConsole::clear() {
  if (terminal_.fd < 0) return true;  // no terminal to clear
  terminalTouched_ = true;
  return flush() && send(terminal_, "\x1b[0;37;40m\x1b[2J\x1b[H");
}

bool PosixConsole::setForeground(int paletteIndex) {
  if (!colourToTerminal_) return true;
  terminalTouched_ = true;
  return write(ForegroundSequence(paletteIndex));
}

bool PosixConsole::write(std::string_view bytes) {
  if (held_.append(bytes)) return true;
  // More than a screen: what is held goes first, then these bytes.
  return flush() && send(output_, bytes);
}

bool PosixConsole::flush() {
  bool written = held_.empty() || send(output_, held_);
  held_.clear();
  return written;
}

void PosixConsole::reportEscapedFailure(std::string_view line) {
  // The last word: nowhere is left to tell of its failure.
  (void)(send(error_, line) && send(error_, "\n"));
}

std::optional<FileHandle> PosixConsole::fileOf(StandardStream stream) {
  const Target& target = stream == StandardStream::output ? output_ : error_;
  if (!target.isFile) return std::nullopt;
  return FileHandle{target.fd};
}

}  // namespace bbneat

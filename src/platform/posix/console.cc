#include "platform/posix/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/file_identity.h"
#include "platform/posix/write_all.h"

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

bool Reaches(int fd, const FileIdentity& file) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && SameFile(IdentityOf(info), file);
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
  flush();
  if (screenTouched_) WriteAll(screen_, "\x1b[0m");
  if (ownsScreen_) ::close(screen_);
}

bool PosixConsole::clear() {
  if (screen_ < 0) return true;  // no screen to clear
  screenTouched_ = true;
  return flush() && WriteAll(screen_, "\x1b[0;37;40m\x1b[2J\x1b[H");
}

bool PosixConsole::setForeground(int paletteIndex) {
  if (!colourToScreen_) return true;
  screenTouched_ = true;
  return write(ForegroundSequence(paletteIndex));
}

bool PosixConsole::write(std::string_view bytes) {
  if (held_.append(bytes)) return true;
  // More than a screen: what is held goes first, then these bytes.
  return flush() && (dropOutput_ || WriteAll(STDOUT_FILENO, bytes));
}

bool PosixConsole::flush() {
  bool written = dropOutput_ || held_.empty() || WriteAll(STDOUT_FILENO, held_);
  held_.clear();
  return written;
}

void PosixConsole::reportEscapedFailure(std::string_view what) {
  if (dropError_) return;
  // The last word: nowhere is left to tell of its failure.
  FixedText<128> line;
  line.append("bbneat: ");
  line.append(what);
  line.append("\n");
  WriteAll(STDERR_FILENO, line);
}

void PosixConsole::keepTextOutOf(const FileIdentity& file) {
  dropOutput_ = dropOutput_ || Reaches(STDOUT_FILENO, file);
  dropError_ = dropError_ || Reaches(STDERR_FILENO, file);
}

}  // namespace bbneat

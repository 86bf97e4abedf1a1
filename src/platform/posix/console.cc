#include "platform/posix/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ascii_text.h"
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

// Linux names the file each descriptor of the process reaches, as the
// path it was opened by; elsewhere the name is not known.
bool NameOfDescriptor(int fd, PathText& name) {
  FixedText<32> link;
  link.append("/proc/self/fd/");
  char digits[4] = {static_cast<char>('0' + fd), '\0'};
  link.append(digits);
  ssize_t n = ::readlink(link.c_str(), name.storage(), PathText::kCapacity);
  if (n <= 0) return false;
  name.storage()[n] = '\0';
  name.takeLengthFromNul();
  return true;
}

}  // namespace

// Whether it may be a terminal too: a file is none, only a device can be
// one worth asking.
bool PosixConsole::examine(Standard& standard) {
  standard.examined = true;
  struct stat info;
  if (::fstat(standard.fd, &info) != 0) return true;
  if (S_ISREG(info.st_mode)) {
    standard.isFile = true;
    standard.identity = IdentityOf(info);
  }
  return S_ISCHR(info.st_mode);
}

// The same file, told by its identity or, where a view of it numbers it
// anew, by the path the output was opened by.
bool PosixConsole::reaches(StandardStream stream, const KnownFile& file) {
  Standard& standard = stream == StandardStream::output ? output_ : error_;
  if (!standard.examined) examine(standard);
  if (!standard.isFile) return false;
  if (file.identity && SameFile(standard.identity, *file.identity)) return true;
  if (standard.nameState == Standard::Name::unasked) {
    bool named = NameOfDescriptor(standard.fd, standard.name);
    standard.nameState = named ? Standard::Name::known : Standard::Name::unknown;
  }
  return standard.nameState == Standard::Name::known && SameIgnoringCase(standard.name, file.path);
}

PosixConsole::PosixConsole() {
  output_.fd = STDOUT_FILENO;
  error_.fd = STDERR_FILENO;
  if (examine(output_) && ::isatty(STDOUT_FILENO)) {
    terminal_ = STDOUT_FILENO;
    colourToTerminal_ = true;
  } else {
    terminal_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ownsTerminal_ = terminal_ >= 0;
  }
}

PosixConsole::~PosixConsole() {
  // The sequence shows nothing, so there is nobody to tell when it cannot be
  // written.
  flush();
  if (terminalTouched_) WriteAll(terminal_, "\x1b[0m");
  if (ownsTerminal_) ::close(terminal_);
}

bool PosixConsole::clear() {
  if (terminal_ < 0) return true;  // no terminal to clear
  terminalTouched_ = true;
  return flush() && WriteAll(terminal_, "\x1b[0;37;40m\x1b[2J\x1b[H");
}

bool PosixConsole::setForeground(int paletteIndex) {
  if (!colourToTerminal_) return true;
  terminalTouched_ = true;
  return write(ForegroundSequence(paletteIndex));
}

bool PosixConsole::write(std::string_view bytes) {
  if (held_.append(bytes)) return true;
  // More than a screen: what is held goes first, then these bytes.
  return flush() && WriteAll(STDOUT_FILENO, bytes);
}

bool PosixConsole::flush() {
  bool written = held_.empty() || WriteAll(STDOUT_FILENO, held_);
  held_.clear();
  return written;
}

void PosixConsole::reportEscapedFailure(std::string_view line) {
  // The last word: nowhere is left to tell of its failure.
  (void)(WriteAll(STDERR_FILENO, line) && WriteAll(STDERR_FILENO, "\n"));
}

}  // namespace bbneat

// The process on POSIX systems, made safe for one run: standard descriptors
// that a launcher left closed are filled before any file is opened, and no
// signal that a run can meet stops it halfway or takes its exit status.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "platform/posix/console.h"
#include "platform/posix/file_system.h"
#include "platform/system.h"

namespace bbneat {
namespace {

// Interrupt and quit keys must not stop the run halfway; their handling is
// put back when the run ends.
constexpr int kBreakSignals[] = {SIGINT, SIGQUIT};

// Ignored to the very end, the last message on standard error included:
// - SIGPIPE: a reader that goes away ends in a failed write, not in a signal
//   that takes the exit status with it.
// - SIGXFSZ: a write past the file-size limit comes back short, as on a full
//   disk, instead of killing the program before it can show the usage screen.
// - SIGTTOU: a run in the background of a terminal set to stop background
//   writers still clears the screen and writes its lines.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ, SIGTTOU};

void Ignore(int signal, struct sigaction* previous) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(signal, &ignore, previous);
}

// A launcher (cron, a daemon) may start the program with a standard
// descriptor closed. The next file opened would take its number, and the
// console's text would go into that file: the history, say. Each one found
// closed is opened on the null device, as daemons do.
void FillClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // The lowest free number is this one; should it be another, the file
    // system still keeps its files above the standard descriptors.
    if (null >= 0 && null != fd) ::close(null);
  }
}

// POSIX hands the program its arguments as words; the command line the
// program expects is those words joined by single blanks.
CommandLineText RawArgumentText(int argc, char** argv) {
  CommandLineText text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1 && !text.push_back(' ')) break;
    for (const char* c = argv[i]; *c != '\0'; ++c) {
      if (!text.push_back(*c)) return text;
    }
  }
  return text;
}

}  // namespace

void RunOnSystem(int argc, char** argv, RunFunction run) {
  FillClosedStandardDescriptors();
  for (int signal : kIgnoredSignals) Ignore(signal, nullptr);
  struct sigaction savedBreak[std::size(kBreakSignals)] = {};
  for (std::size_t i = 0; i < std::size(kBreakSignals); ++i) {
    Ignore(kBreakSignals[i], &savedBreak[i]);
  }
  {
    PosixConsole console;
    PosixFileSystem files;
    run(console, files, RawArgumentText(argc, argv));
  }
  for (std::size_t i = 0; i < std::size(kBreakSignals); ++i) {
    ::sigaction(kBreakSignals[i], &savedBreak[i], nullptr);
  }
}

}  // namespace bbneat

// The process on POSIX systems, made safe for one run: standard descriptors
// that a launcher left closed are filled before any file is opened, and no
// signal that a run can meet stops it halfway or takes its exit status.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/console.h"
#include "platform/posix/file_system.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/system.h"

namespace bbneat {
namespace {

// Blocked to the very end, the last message on standard error included:
// one call for all of them, and a blocked signal has each effect wanted as
// an ignored one would. The mask belongs to the process and ends with it,
// so nothing is put back: the process ends with the run.
// - SIGINT, SIGQUIT: interrupt and quit keys must not stop the run halfway.
// - SIGPIPE: a reader that goes away ends in a failed write (EPIPE), not in
//   a signal that takes the exit status with it.
// - SIGXFSZ: a write past the file-size limit comes back short or fails
//   (EFBIG), as on a full disk, instead of killing the program before it
//   can show the usage screen.
// - SIGTTOU: a run in the background of a terminal set to stop background
//   writers still clears the terminal and writes its lines.
constexpr int kBlockedSignals[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGTTOU};

void BlockForTheRun() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal : kBlockedSignals) sigaddset(&blocked, signal);
  ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

// POSIX hands the program its arguments as words; the command line the
// program expects is those words joined by single blanks, a byte a
// character. What does not fit is left out: the run refuses a command line
// that long anyway.
using JoinedText = FixedText<kLongestCommandLine>;

Invocation JoinedArguments(int argc, char** argv, JoinedText& text) {
  std::size_t length = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    if (i > 1) {
      text.push_back(' ');
      ++length;
    }
    text.append(word.substr(0, JoinedText::kCapacity - text.size()));
    length += word.size();
  }
  return {text, length > kLongestCommandLine};
}

}  // namespace

int RunOnSystem(int argc, char** argv, RunFunction run, RunRoom& room) {
  FillClosedStandardDescriptors();
  BlockForTheRun();
  // In static storage, as the run's room is: a program may be started
  // with a stack of 16 KB, most of which the system's start can take.
  static WakeTimer wake;
  static PosixConsole console(wake);
  static PosixFileSystem files(wake);
  static JoinedText text;
  Invocation invocation = JoinedArguments(argc, argv, text);
  const char* switches = ::getenv("BBNEAT");
  std::string_view value = switches != nullptr ? switches : "";
  invocation.switches = value.substr(0, kLongestSwitches);  // a byte a character
  invocation.switchesTooLong = value.size() > kLongestSwitches;
  invocation.manual = "man bbneat";
  return run(console, files, invocation, room);
}

}  // namespace bbneat

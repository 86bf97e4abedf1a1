// Runs the built program as a separate process in a directory of its own,
// with its standard output on a pipe, in a file or on a pseudo-terminal.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_files.h"

namespace bbneat::testing {

enum class Output {
  pipe,              // standard output is a pipe; no controlling terminal
  file,              // standard output is a file; no controlling terminal
  terminal,          // standard output is an 80-column pseudo-terminal
  fileOnTerminal,    // standard output is a file; the terminal controls the process
  closedPipe,        // standard output is a pipe that nobody reads any more
  fullDevice,        // standard output is /dev/full; no controlling terminal
  // Standard output is the pseudo-terminal, set to stop background writers
  // (stty tostop), and the program runs in a background process group.
  terminalInBackground,
};

// A standard descriptor opened on a file by the shell, as ">>file" (append)
// or "1<>file" (reading and writing from its start) open it.
struct Redirection {
  std::filesystem::path file;
  bool append = true;
};

// An overlay file system for the program only: `upper` seen a second time
// through the merged view at `at` (the lower layer is `lower`, `work` the
// overlay's own), as a bind mount or a container's view shows the same files.
struct OverlayMount {
  std::filesystem::path lower, upper, work, at;
  // Files opened for writing through the merged view once it is mounted,
  // as any write by the board does: the overlay copies them up into the
  // upper layer, where they get numbers of their own.
  std::vector<std::filesystem::path> copiedUp = {};
};

struct RunOptions {
  std::vector<std::string> arguments;
  std::filesystem::path directory;
  Output output = Output::pipe;
  std::function<void(int pid)> whileRunning;    // called once the program has started
  bool standardErrorUnread = false;            // standard error's pipe is closed at once
  bool unprivileged = false;                    // run as nobody when started as root
  std::optional<long> fileSizeLimit;            // RLIMIT_FSIZE in bytes; SIGXFSZ as default
  std::vector<int> closedDescriptors;           // standard descriptors closed at the start
  // Then the program is killed: a hang guard, for a run of milliseconds on
  // a loaded two-core machine with other tests beside it.
  int secondsAllowed = 60;
  // Mounts a one-page file system on this subdirectory of `directory`, for the
  // program only, and fills it with a file of one byte. What the program left
  // there is copied to the subdirectory's name with ".left" added.
  std::optional<std::string> fullFileSystemAt;
  std::optional<OverlayMount> overlay;
  std::optional<Redirection> outputTo;          // standard output on a file, not `output`
  std::optional<Redirection> errorTo;           // standard error on a file, not the pipe
  std::optional<long> stackLimit;               // RLIMIT_STACK in bytes
  bool emptyEnvironment = false;                // no environment variable at all
  std::vector<std::string> environment;         // NAME=value, added to the environment
  // The pseudo-terminal's output suspended (XOFF, as a sysop's Ctrl-S or a
  // hung line does) before the program starts: a write to it waits.
  bool terminalStopped = false;
};

struct ProcessResult {
  bool launched = false;       // false: the program could not be started as asked
  std::string whyNotLaunched;
  bool exitedNormally = false;
  bool timedOut = false;       // killed after the time allowed
  int endingSignal = 0;        // the signal that ended it, if one did
  int exitStatus = -1;
  std::string standardOutput;  // the pipe's or the file's bytes
  std::string standardError;
  std::string terminal;        // bytes that reached the pseudo-terminal
};

ProcessResult RunProgram(const std::string& program, const RunOptions& options);

bool RunningAsRoot();

}  // namespace bbneat::testing

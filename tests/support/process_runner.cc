#include "support/process_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/emulator.h"

namespace bbneat::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCannotDropPrivileges = 124;
constexpr int kCannotExecute = 125;
constexpr int kCannotMount = 123;
constexpr int kStoppedInBackground = 122;

// A private mount namespace keeps the file system to the child and ends it
// with the child.
bool MountFullFileSystem(const std::filesystem::path& at) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4k,mode=0777") != 0) return false;
  int filler = ::open((at / "filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  return filler >= 0 && ::write(filler, "f", 1) == 1 && ::close(filler) == 0;
}

bool MountOverlay(const OverlayMount& overlay) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  std::string layers = "lowerdir=" + overlay.lower.string() + ",upperdir=" +
                       overlay.upper.string() + ",workdir=" + overlay.work.string();
  if (::mount("overlay", overlay.at.c_str(), "overlay", 0, layers.c_str()) != 0) return false;
  for (const std::filesystem::path& file : overlay.copiedUp) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::close(fd) != 0) return false;
  }
  return true;
}

// Opens a file the way a shell's redirection does.
int OpenRedirection(const Redirection& redirection) {
  int flags = redirection.append ? O_WRONLY | O_CREAT | O_APPEND : O_RDWR | O_CREAT;
  return ::open(redirection.file.c_str(), flags, 0666);
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a pseudo-terminal ends in EIO once the program has gone
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartProgram(const RunOptions& options, std::vector<char*>& argv,
                               std::vector<char*>& envp, int stdoutFd, int stderrFd) {
  if (options.fullFileSystemAt) {
    std::filesystem::path mounted = options.directory / *options.fullFileSystemAt;
    if (!MountFullFileSystem(mounted)) ::_exit(kCannotMount);
    pid_t program = ::fork();
    if (program < 0) ::_exit(kCannotMount);
    if (program > 0) {
      // The file system goes with this process: keep a copy of what the
      // program left on it, beside it, for the test to read.
      int status = 0;
      while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
      }
      std::filesystem::path copy = mounted.string() + ".left";
      std::filesystem::create_directory(copy);
      for (const auto& entry : std::filesystem::directory_iterator(mounted)) {
        std::filesystem::copy(entry.path(), copy / entry.path().filename());
      }
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
    }
  }
  if (options.overlay && !MountOverlay(*options.overlay)) ::_exit(kCannotMount);
  if (::chdir(options.directory.c_str()) != 0) ::_exit(kCannotExecute);
  if (options.outputTo) stdoutFd = OpenRedirection(*options.outputTo);
  if (options.errorTo) stderrFd = OpenRedirection(*options.errorTo);
  if (stdoutFd >= 0) ::dup2(stdoutFd, STDOUT_FILENO);
  ::dup2(stderrFd, STDERR_FILENO);
  // On a terminal, standard input stays on it, as in a sysop's shell; it also
  // keeps the terminal open while standard output goes elsewhere.
  bool onTerminal = options.output == Output::terminal ||
                    options.output == Output::fileOnTerminal ||
                    options.output == Output::terminalInBackground;
  if (!onTerminal) {
    int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, STDIN_FILENO);
  }
  if (onTerminal && options.terminalStopped) ::tcflow(STDIN_FILENO, TCOOFF);
  if (options.fileSizeLimit) {
    struct rlimit limit = {static_cast<rlim_t>(*options.fileSizeLimit),
                           static_cast<rlim_t>(*options.fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it: the program must cope itself
  }
  if (options.output == Output::terminalInBackground) {
    struct termios mode;
    ::tcgetattr(STDOUT_FILENO, &mode);
    mode.c_lflag |= TOSTOP;
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &mode);
    // The session leader keeps the terminal's foreground; the program runs
    // in a process group of its own behind it, as a job started with '&'.
    pid_t job = ::fork();
    if (job < 0) ::_exit(kCannotExecute);
    if (job > 0) {
      int status = 0;
      while (::waitpid(job, &status, WUNTRACED) < 0 && errno == EINTR) {
      }
      if (WIFSTOPPED(status)) {
        ::kill(job, SIGKILL);
        ::_exit(kStoppedInBackground);
      }
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
    }
    ::setpgid(0, 0);
  }
  if (options.stackLimit) {
    struct rlimit limit = {static_cast<rlim_t>(*options.stackLimit),
                           static_cast<rlim_t>(*options.stackLimit)};
    ::setrlimit(RLIMIT_STACK, &limit);
  }
  for (int fd : options.closedDescriptors) ::close(fd);
  if (options.unprivileged && ::geteuid() == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(kCannotDropPrivileges);
    }
  }
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(kCannotExecute);
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const RunOptions& options) {
  std::vector<std::string> words(std::begin(kEmulator), std::end(kEmulator) - 1);
  words.push_back(program);
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = options.environment;
  if (!options.emptyEnvironment) {
    for (char** variable = environ; *variable != nullptr; ++variable) {
      std::string_view inherited = *variable;
      std::string_view name = inherited.substr(0, inherited.find('=') + 1);
      bool overridden = std::any_of(options.environment.begin(), options.environment.end(),
                                    [&](const std::string& given) { return given.starts_with(name); });
      // The program's own switches are the test's to give, never the
      // environment's the tests run in.
      if (!overridden && name != "BBNEAT=") variables.emplace_back(inherited);
    }
  }
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  ProcessResult result;
  int errPipe[2];
  if (::pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  int outPipe[2] = {-1, -1};
  int outFile = -1;
  std::filesystem::path outPath = options.directory.parent_path() /
                                  (options.directory.filename().string() + ".stdout");
  if (options.output == Output::pipe || options.output == Output::closedPipe) {
    if (::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (options.output == Output::closedPipe) {
      ::close(outPipe[0]);
      outPipe[0] = -1;
    }
  } else if (options.output == Output::file || options.output == Output::fileOnTerminal) {
    outFile = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (outFile < 0) throw std::runtime_error("cannot create " + outPath.string());
  }

  pid_t child;
  int master = -1;
  if (options.output == Output::fullDevice) {
    outFile = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (outFile < 0) throw std::runtime_error("cannot open /dev/full");
  }
  if (options.output == Output::terminal || options.output == Output::fileOnTerminal ||
      options.output == Output::terminalInBackground) {
    struct termios raw;
    ::cfmakeraw(&raw);  // the bytes arrive exactly as the program wrote them
    struct winsize size = {25, 80, 0, 0};
    child = ::forkpty(&master, nullptr, &raw, &size);
  } else {
    child = ::fork();
    if (child == 0) ::setsid();  // no controlling terminal
  }
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    StartProgram(options, argv, envp, outPipe[1] >= 0 ? outPipe[1] : outFile, errPipe[1]);
  }

  ::close(errPipe[1]);
  if (options.standardErrorUnread) {
    ::close(errPipe[0]);
    errPipe[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  if (outPipe[1] >= 0) ::close(outPipe[1]);
  if (outFile >= 0) ::close(outFile);
  // A program that hangs is killed after the time allowed, so that the test
  // fails instead of waiting for ever.
  std::mutex ended;
  std::condition_variable endedChanged;
  bool hasEnded = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(ended);
    if (!endedChanged.wait_for(lock, std::chrono::seconds(options.secondsAllowed),
                               [&] { return hasEnded; })) {
      result.timedOut = true;
      ::kill(-child, SIGKILL);  // the whole session: the program and what it started
      ::kill(child, SIGKILL);
    }
  });
  if (options.whileRunning) options.whileRunning(child);
  if (master >= 0) result.terminal = ReadAll(master);
  if (outPipe[0] >= 0) result.standardOutput = ReadAll(outPipe[0]);
  result.standardError = ReadAll(errPipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> lock(ended);
    hasEnded = true;
  }
  endedChanged.notify_one();
  watchdog.join();
  if (master >= 0) ::close(master);
  if (outPipe[0] >= 0) ::close(outPipe[0]);
  ::close(errPipe[0]);
  if (options.output == Output::file || options.output == Output::fileOnTerminal) {
    result.standardOutput = ReadFileBytes(outPath);
    std::filesystem::remove(outPath);
  }

  result.exitedNormally = WIFEXITED(status);
  result.exitStatus = result.exitedNormally ? WEXITSTATUS(status) : -1;
  result.endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.launched = true;
  if (result.exitStatus == kCannotDropPrivileges) {
    result.launched = false;
    result.whyNotLaunched = "cannot switch to an unprivileged user";
  } else if (result.exitStatus == kCannotMount) {
    result.launched = false;
    result.whyNotLaunched = "cannot mount a file system here (needs root in a mount namespace)";
  } else if (result.exitStatus == kStoppedInBackground) {
    result.exitedNormally = false;
    result.endingSignal = SIGTTOU;  // stopped, then killed
  } else if (result.exitStatus == kCannotExecute) {
    result.launched = false;
    result.whyNotLaunched = "cannot execute " + words.front() + " in " + options.directory.string() +
                            (options.unprivileged ? " as an unprivileged user" : "");
  }
  return result;
}

bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace bbneat::testing

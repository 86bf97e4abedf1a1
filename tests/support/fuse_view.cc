#include "support/fuse_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace bbneat::testing {
namespace {

// Runs the command with its words, its output kept out of the test's;
// true when it exits with 0. Everything is made before the fork: the child
// of a process with threads (an emulator has its own) may not allocate.
bool Ran(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

dev_t DeviceOf(const std::filesystem::path& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? info.st_dev : 0;
}

}  // namespace

FuseView::FuseView(const std::filesystem::path& of, const std::filesystem::path& at,
                   const std::string& options)
    : at_(at) {
  if (::geteuid() != 0) {
    whyNot_ = "mounting a FUSE view needs root";
    return;
  }
  if (::access("/dev/fuse", R_OK | W_OK) != 0) {
    whyNot_ = "no /dev/fuse on this machine";
    return;
  }
  std::filesystem::create_directories(at);
  if (!Ran({"mergerfs", "-o", options, of.string(), at.string()})) {
    whyNot_ = "mergerfs is not installed or cannot mount here";
    return;
  }
  mounted_ = DeviceOf(at) != DeviceOf(of);
  if (!mounted_) whyNot_ = "mergerfs ran but mounted nothing";
}

FuseView::~FuseView() {
  if (mounted_) Ran({"umount", "-l", at_.string()});
}

}  // namespace bbneat::testing

#include "support/process_watch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace bbneat::testing {

namespace fs = std::filesystem;

bool HoldsOpen(int pid, const fs::path& file, bool forWriting) {
  std::error_code error;
  fs::path process = fs::path("/proc") / std::to_string(pid);
  for (const fs::directory_entry& fd : fs::directory_iterator(process / "fd", error)) {
    if (fs::read_symlink(fd.path(), error) != file) continue;
    if (!forWriting) return true;
    std::ifstream info(process / "fdinfo" / fd.path().filename());
    std::string field;
    int flags = 0;
    while (info >> field && field != "flags:") {
    }
    info >> std::oct >> flags;
    if ((flags & O_ACCMODE) == O_WRONLY) return true;
  }
  return false;
}

int FullFifo(const fs::path& pipe, std::string& filled) {
  if (::mkfifo(pipe.c_str(), 0666) != 0) return -1;
  int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int filler = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader < 0 || filler < 0) return -1;
  const std::string block(512, 'f');
  for (ssize_t n; (n = ::write(filler, block.data(), block.size())) > 0;) filled.append(block, 0, n);
  ::close(filler);
  return reader;
}

}  // namespace bbneat::testing

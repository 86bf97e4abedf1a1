#include "platform/posix/standard_descriptors.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace bbneat {

// One poll tells of all three.
void FillClosedStandardDescriptors() {
  struct pollfd standard[3] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  if (::poll(standard, 3, 0) < 0) return;
  for (const struct pollfd& fd : standard) {
    if ((fd.revents & POLLNVAL) == 0) continue;
    int null = ::open("/dev/null", fd.fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // The lowest free number is this one; should it be another, the file
    // system still keeps its files above the standard descriptors.
    if (null >= 0 && null != fd.fd) ::close(null);
  }
}

}  // namespace bbneat

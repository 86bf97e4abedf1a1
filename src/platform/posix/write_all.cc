/*
 * Sends a buffer out through repeated write calls, dropping from the front of the view what each
 * call took until nothing is left. One loop simply retries after a signal, while the other also
 * meets a full non-blocking descriptor by polling until a deadline on the monotonic clock. Both
 * leave the reason for a failure in errno.
 */
#include "platform/posix/write_all.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace bbneat {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // nothing stored, and nothing said: a full disk
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

long MonotonicMilliseconds() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool WriteAllWithin(int fd, std::string_view bytes, int seconds) {
  // Fixed once before the first write, so partial writes and repeated waits share one allowance.
  long deadline = MonotonicMilliseconds() + seconds * 1000L;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      long left = deadline - MonotonicMilliseconds();
      if (left <= 0) {
        errno = ETIMEDOUT;
        return false;
      }
      struct pollfd room = {fd, POLLOUT, 0};
      // A poll that was interrupted or ran out of time goes back to the write, which gets one more
      // try before the deadline check ends the loop.
      if (::poll(&room, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace bbneat

#include "platform/posix/write_all.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace bbneat {
namespace {

// A write that blocks is woken this often to look at the clock.
constexpr long kWakeMilliseconds = 100;

void Woken(int) {}

// The kernel's own timer calls rather than glibc's: timer_create() there
// serves SIGEV_THREAD too and brings its helper thread along into a static
// program, some 90 KB of code and 70 KB more memory at every start, for a
// timer that only ever sends a signal.
bool CreateTimer(struct sigevent& event, int& timer) {
  return ::syscall(SYS_timer_create, CLOCK_MONOTONIC, &event, &timer) == 0;
}

bool SetTimer(int timer, const struct itimerspec& every) {
  return ::syscall(SYS_timer_settime, timer, 0, &every, nullptr) == 0;
}

// Until the deadline: the bytes not yet taken, after write() or poll()
// returned early.
bool WriteUntil(int fd, std::string_view& bytes, long deadline) {
  while (!bytes.empty()) {
    if (MonotonicMilliseconds() >= deadline) {
      errno = ETIMEDOUT;
      return false;
    }
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      long left = deadline - MonotonicMilliseconds();
      struct pollfd room = {fd, POLLOUT, 0};
      if (left > 0 && ::poll(&room, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n == 0) errno = ENOSPC;  // nothing stored, and nothing said: a full disk
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool WakeTimer::make() {
  // A real-time signal: nothing else sends it, and a tick cannot be taken
  // for a request to end the program.
  int wake = SIGRTMIN;
  struct sigaction action = {};
  action.sa_handler = Woken;
  sigemptyset(&action.sa_mask);
  if (::sigaction(wake, &action, nullptr) != 0) return false;
  struct sigevent event = {};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = wake;
  made_ = CreateTimer(event, timer_);
  return made_;
}

WakeTimer::~WakeTimer() {
  if (made_) ::syscall(SYS_timer_delete, timer_);
}

bool WakeTimer::arm() {
  if (!made_ && !make()) return false;
  struct itimerspec every = {{0, kWakeMilliseconds * 1000000}, {0, kWakeMilliseconds * 1000000}};
  return SetTimer(timer_, every);
}

void WakeTimer::disarm() { SetTimer(timer_, itimerspec{}); }

long MonotonicMilliseconds() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool WriteAllWithin(int fd, std::string_view bytes, int seconds, WakeTimer& wake) {
  long deadline = MonotonicMilliseconds() + seconds * 1000L;
  if (!wake.arm()) return false;
  bool written = WriteUntil(fd, bytes, deadline);
  int error = errno;
  wake.disarm();
  errno = error;
  return written;
}

}  // namespace bbneat

// Writing a whole buffer to a descriptor, through interrupted and partial
// writes alike, and never for longer than the run may wait.
#pragma once

#include <string_view>

namespace bbneat {

// A timer that, while armed, sends a signal every tick, to wake a write
// that blocks. Its handler does nothing and is installed without
// SA_RESTART, so that a blocked write returns (EINTR, or the bytes it
// took). The timer is made at the first write; its handler stays to the
// end of the program, as a tick still on its way when the timer is
// disarmed must find it.
class WakeTimer {
 public:
  WakeTimer() = default;
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;
  ~WakeTimer();

  bool arm();
  void disarm();

 private:
  bool make();

  int timer_ = 0;  // the kernel's number for it
  bool made_ = false;
};

// Writes every byte, giving up once `seconds` have passed: a pipe whose
// reader hangs, a terminal stopped by XOFF, a port with no peer. Works for
// any descriptor, one opened not to wait (O_NONBLOCK) as well as one the
// program shares with its parent (standard output and error), which must
// not be changed for the parent: a blocked write is woken by a timer's
// signal instead. False when the system refused a write, stored nothing
// (a full disk: ENOSPC) or did not take the bytes in time (ETIMEDOUT),
// with errno telling which; without a timer to wake it (`wake` could not be
// armed), nothing is written.
bool WriteAllWithin(int fd, std::string_view bytes, int seconds, WakeTimer& wake);

// Milliseconds on a clock that no change of the time of day moves.
long MonotonicMilliseconds();

}  // namespace bbneat

// A write to a handle that may keep it waiting for ever (a pipe whose
// server never reads or never connects, a serial port with no peer), given
// up after a bounded wait.
#pragma once

#include <windows.h>

#include <string_view>

namespace bbneat {

// Writes every byte on a thread of its own and waits for it at most the
// time given; then the write is cancelled (CancelSynchronousIo) and false
// is returned with ERROR_TIMEOUT. A synchronous handle cannot be waited on
// with a time limit, and a handle opened for overlapped writes would need
// the name to be known as a device's before the open: the thread works for
// whatever handle the name turned out to reach.
bool WriteWithin(HANDLE handle, std::string_view bytes, DWORD milliseconds, DWORD& error);

}  // namespace bbneat

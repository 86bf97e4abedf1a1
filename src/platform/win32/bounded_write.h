// Writing every byte to a handle: at once, where the handle cannot keep the
// write waiting (a disk file, the console), or given up after a bounded wait
// where it can (a pipe whose server never reads or never connects, a serial
// port with no peer).
#pragma once

#include <windows.h>

#include <string_view>

namespace bbneat {

// WriteFile in chunks until every byte is written: it may take less than it
// is given. False at the first refused write, with `error` telling why
// (ERROR_WRITE_FAULT where Windows does not say), or at one that took
// nothing (ERROR_DISK_FULL: a full disk, or a device that takes nothing,
// stores nothing).
bool WriteEveryByte(HANDLE handle, std::string_view bytes, DWORD& error);

// Writes every byte on a thread of its own and waits for it at most the
// time given; then the write is cancelled (CancelSynchronousIo) and false
// is returned with ERROR_TIMEOUT. A synchronous handle cannot be waited on
// with a time limit, and a handle opened for overlapped writes would need
// the name to be known as a device's before the open: the thread works for
// whatever handle the name turned out to reach.
bool WriteWithin(HANDLE handle, std::string_view bytes, DWORD milliseconds, DWORD& error);

}  // namespace bbneat

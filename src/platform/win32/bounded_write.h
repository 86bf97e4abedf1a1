// Writing every byte to a handle: at once, where the handle cannot keep the
// write waiting (a file on a disk), or given up after a bounded wait where it
// can (a pipe whose reader or server never reads or never connects, a serial
// port with no peer, a console whose output is held by a selection).
#pragma once

#include <windows.h>

#include <string_view>

namespace bbneat {

// A write call of WriteFile's form: WriteFile itself, or one that takes
// bytes as it does (the console's, in console.cc; a test's).
using WriteCall = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);

// The call in chunks until every byte is written: it may take less than it
// is given. False at the first refused write, with `error` telling why
// (ERROR_WRITE_FAULT where Windows does not say), or at one that took
// nothing (ERROR_DISK_FULL: a full disk, or a device that takes nothing,
// stores nothing).
bool WriteEveryByte(HANDLE handle, std::string_view bytes, DWORD& error, WriteCall write = ::WriteFile);

// Writes every byte on a thread of its own and waits for it at most the
// time given; then the write is cancelled (CancelSynchronousIo) and false
// is returned with ERROR_TIMEOUT. A synchronous handle cannot be waited on
// with a time limit, and a handle opened for overlapped writes would need
// the name to be known as a device's before the open (and a standard handle
// is the parent's, as it opened it): the thread works for whatever handle
// it is.
bool WriteWithin(HANDLE handle, std::string_view bytes, DWORD milliseconds, DWORD& error,
                 WriteCall write = ::WriteFile);

// The one write of every byte the program makes, to its files and its
// console alike: a file on a disk at once, anything else within
// kLongestWaitSeconds.
bool WriteBounded(HANDLE handle, std::string_view bytes, DWORD& error, WriteCall write = ::WriteFile);

}  // namespace bbneat

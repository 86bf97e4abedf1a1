#include "platform/win32/bounded_write.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/file_system.h"

namespace bbneat {
namespace {

// Shared by the caller and the writing thread; a thread still stuck after
// the cancel keeps it, so that its write never reaches freed memory.
struct PendingWrite {
  HANDLE handle;
  WriteCall call;
  std::string bytes;
  DWORD error = ERROR_SUCCESS;
  bool done = false;
};

DWORD WINAPI WriteAll(void* argument) {
  PendingWrite& write = *static_cast<PendingWrite*>(argument);
  write.done = WriteEveryByte(write.handle, write.bytes, write.error, write.call);
  return 0;
}

}  // namespace

bool WriteEveryByte(HANDLE handle, std::string_view bytes, DWORD& error, WriteCall write) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    DWORD written = 0;
    if (!write(handle, bytes.data(), chunk, &written, nullptr)) {
      // A refusal is one, whether or not Windows gives a reason.
      error = ::GetLastError();
      if (error == ERROR_SUCCESS) error = ERROR_WRITE_FAULT;
      return false;
    }
    if (written == 0) {
      error = ERROR_DISK_FULL;
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool WriteWithin(HANDLE handle, std::string_view bytes, DWORD milliseconds, DWORD& error,
                 WriteCall call) {
  PendingWrite* write;
  try {
    write = new PendingWrite{handle, call, std::string(bytes)};
  } catch (const std::bad_alloc&) {
    error = ERROR_NOT_ENOUGH_MEMORY;
    return false;
  }
  HANDLE thread = ::CreateThread(nullptr, 0, WriteAll, write, 0, nullptr);
  if (thread == nullptr) {
    error = ::GetLastError();
    delete write;
    return false;
  }
  if (::WaitForSingleObject(thread, milliseconds) == WAIT_OBJECT_0) {
    ::CloseHandle(thread);
    bool done = write->done;
    error = write->error;
    delete write;
    return done;
  }
  // The cancel ends the thread's write; a driver that ignores it leaves the
  // thread to the end of the program, with its copy of the bytes.
  ::CancelSynchronousIo(thread);
  constexpr DWORD kCancelMilliseconds = 1000;
  if (::WaitForSingleObject(thread, kCancelMilliseconds) == WAIT_OBJECT_0) delete write;
  ::CloseHandle(thread);
  error = ERROR_TIMEOUT;
  return false;
}

bool WriteBounded(HANDLE handle, std::string_view bytes, DWORD& error, WriteCall write) {
  if (::GetFileType(handle) == FILE_TYPE_DISK) return WriteEveryByte(handle, bytes, error, write);
  constexpr DWORD kLongestMilliseconds = kLongestWaitSeconds * 1000;
  return WriteWithin(handle, bytes, kLongestMilliseconds, error, write);
}

}  // namespace bbneat

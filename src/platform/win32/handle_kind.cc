/*
 * Sorts an open handle into a FileKind by asking Windows about the handle. GetFileType makes the
 * first split: a disk handle must then pass every check in IsAFile to count as regular, while a
 * character device is tried as a console, then as a serial port, then by its device type. A query
 * that fails serves as an answer here, and no error reaches the caller.
 */
#include "platform/win32/handle_kind.h"

#include <winioctl.h>
#include <winternl.h>

namespace bbneat {
namespace {

bool AnswersDiskLength(HANDLE handle) {
  GET_LENGTH_INFORMATION length;
  DWORD returned = 0;
  return ::DeviceIoControl(handle, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length,
                           sizeof length, &returned, nullptr) != 0;
}

// A file's name on its volume is "\" and more; a volume or disk opened as
// a whole has none, or only the root's.
bool HasTheNameOfAFile(HANDLE handle) {
  struct {
    // FILE_NAME_INFORMATION ends in a one-character array, so the name runs on into rest.
    FILE_NAME_INFORMATION info;
    WCHAR rest[MAX_PATH];
  } name;
  IO_STATUS_BLOCK status;
  NTSTATUS queried = ::NtQueryInformationFile(handle, &status, &name, sizeof name,
                                              FileNameInformation);
  // A name too long for the buffer is still the name of a file.
  if (queried == static_cast<NTSTATUS>(0x80000005L)) return true;  // STATUS_BUFFER_OVERFLOW
  // FileNameLength counts bytes, two to a WCHAR: "\" alone gives 2 and fails, "\A" gives 4 and
  // passes.
  return NT_SUCCESS(queried) && name.info.FileNameLength > sizeof(WCHAR);
}

bool IsAFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  return ::GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && HasTheNameOfAFile(handle) &&
         !AnswersDiskLength(handle);
}

DWORD DeviceTypeOf(HANDLE handle) {
  FILE_FS_DEVICE_INFORMATION device;
  IO_STATUS_BLOCK status;
  if (!NT_SUCCESS(::NtQueryVolumeInformationFile(handle, &status, &device, sizeof device,
                                                 FileFsDeviceInformation))) {
    // Zero matches no case in CharacterDeviceKind, so a failed query ends as FileKind::other.
    return 0;
  }
  return device.DeviceType;
}

FileKind CharacterDeviceKind(HANDLE handle) {
  DWORD mode;
  // Only success matters; the mode itself is unused.
  if (::GetConsoleMode(handle, &mode)) return FileKind::terminal;
  DCB port = {};
  port.DCBlength = sizeof port;
  if (::GetCommState(handle, &port)) return FileKind::terminal;
  switch (DeviceTypeOf(handle)) {
    case FILE_DEVICE_NULL: return FileKind::nullDevice;
    case FILE_DEVICE_CONSOLE: return FileKind::terminal;
    case FILE_DEVICE_SERIAL_PORT: return FileKind::terminal;
    case FILE_DEVICE_PARALLEL_PORT:
    case FILE_DEVICE_PRINTER: return FileKind::printer;
    default: return FileKind::other;
  }
}

}  // namespace

FileKind KindOf(HANDLE handle) {
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK: return IsAFile(handle) ? FileKind::regular : FileKind::other;
    case FILE_TYPE_CHAR: return CharacterDeviceKind(handle);
    case FILE_TYPE_PIPE: return FileKind::pipe;
    // FILE_TYPE_UNKNOWN, which GetFileType also returns when it fails, lands here.
    default: return FileKind::other;
  }
}

}  // namespace bbneat

// Files on Windows, through the wide-character API so that names outside the
// ANSI code page work. Windows itself resolves "." and "..", both separators,
// drive letters and UNC paths (GetFullPathNameW), and matches names without
// regard to letter case, so resolving needs no look at the disk.
#include "platform/win32/file_system.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

#include "platform/text/wide_text.h"
#include "platform/text/windows_command_line.h"
#include "platform/win32/bounded_write.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/handle_kind.h"

namespace bbneat {
namespace {

// Another program may read or write the board's files at the same time.
constexpr DWORD kShareWithOthers = FILE_SHARE_READ | FILE_SHARE_WRITE;
// A look that changes nothing keeps out of nobody's way, a rename's or a
// delete's included.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::optional<std::wstring> WideName(std::string_view bytes) {
  std::optional<std::u16string> text = Utf16FromWtf8(bytes);
  if (!text) return std::nullopt;
  return std::wstring(text->begin(), text->end());
}

std::string ByteName(std::wstring_view name) {
  return Wtf8FromUtf16(std::u16string(name.begin(), name.end()));
}

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

std::u16string_view Utf16(const std::wstring& name) {
  return {reinterpret_cast<const char16_t*>(name.data()), name.size()};
}

DWORD DesiredAccess(FileAccess access) {
  switch (access) {
    case FileAccess::readOnly: return GENERIC_READ;
    case FileAccess::writeOnly: return GENERIC_WRITE;
    case FileAccess::readWrite: return GENERIC_READ | GENERIC_WRITE;
  }
  return GENERIC_READ;
}

// Windows says nothing of a raw disk or volume refused as a screen file, nor
// of the pipe file system named without a pipe (which would open as a
// directory): the run's own words stand for them, under numbers of the kind
// Windows leaves to applications (bit 29 set).
constexpr DWORD kRawDevice = 0x20000001;
constexpr DWORD kNoPipeNamed = 0x20000002;

// A write-protected medium refuses a writing open as a read-only file does,
// and the file can still be read from it.
bool IsLackOfPermission(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

// Windows' own characters that no name can hold: a path with one names no
// file, as one with a wildcard does not.
bool HoldsAReservedCharacter(std::string_view path) {
  return path.find_first_of("\"|<>") != std::string_view::npos;
}

// A named pipe's server may have one instance ready, and a serial port
// takes any opening for its peer's: opening one only to look at it (its
// identity, its first bytes) would take that instance or that port, and the
// run's own open would then find it busy. A device is never the history
// either, nor holds it.
bool MayNameADevice(const std::wstring& name) {
  return DeviceNamedBy(Utf16(name)) != NamedDevice::none;
}

constexpr DWORD kLongestWaitMilliseconds = kLongestWaitSeconds * 1000;

// Windows ends a program whose console is closed, or whose user logs off or
// whose machine shuts down, once its handlers return, and gives them about
// five seconds: a screen file being rewritten is waited for as long as any
// wait of the run may be.
constexpr DWORD kLongestHoldMilliseconds = kLongestWaitMilliseconds;
HANDLE screenFileClosed = nullptr;  // set while no screen file is being rewritten

std::optional<std::string> FullPathName(std::string_view path) {
  std::optional<std::wstring> name = WideName(path);
  if (!name || name->empty()) return std::nullopt;
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetFullPathNameW(name->c_str(), static_cast<DWORD>(full.size()),
                                      full.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < full.size()) {
      full.resize(length);
      return ByteName(full);
    }
    full.resize(length);  // too small: length is the size needed
  }
}

// Nothing at the path: no file there to keep from harm.
bool IsGone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Reads until the span is full or the file ends, whatever length the file
// reports; empty, with `error`, on a read error. ReadFile at an offset moves
// a synchronous handle's file pointer past what it read, where POSIX's pread
// leaves it: the pointer is put back, so that the screen file read to tell
// it from the history is still written from where its writing stands, and a
// standard output shared with the batch that redirected it still takes the
// batch's next line where it would have.
std::optional<std::size_t> ReadKeepingPosition(HANDLE handle, FileSize offset,
                                               std::span<std::uint8_t> into, DWORD& error) {
  LARGE_INTEGER zero = {}, position;
  if (!::SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) {
    error = ::GetLastError();
    return std::nullopt;
  }
  std::size_t got = 0;
  bool readFailed = false;
  while (got < into.size()) {
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset + got);
    at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(into.size() - got, 1 << 20));
    DWORD read = 0;
    if (!::ReadFile(handle, into.data() + got, chunk, &read, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;  // reading at the end is no error
      error = ::GetLastError();
      readFailed = true;
      break;
    }
    if (read == 0) break;
    got += read;
  }
  if (!::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) && !readFailed) {
    error = ::GetLastError();
    readFailed = true;
  }
  if (readFailed) return std::nullopt;
  return got;
}

}  // namespace

bool Win32FileSystem::failed(DWORD error) {
  lastError_ = error;
  return false;
}

void Win32FileSystem::describe(SystemError error, SystemWords& into) {
  if (error == kRawDevice) {
    into.append("a disk or volume, not a file");
    return;
  }
  if (error == kNoPipeNamed) {
    into.append("the pipe file system itself, with no pipe named");
    return;
  }
  wchar_t message[256];
  DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, message, 256, nullptr);
  // Windows ends its messages with a full stop and a line end.
  while (length > 0 && std::wstring_view(L". \r\n").find(message[length - 1]) != std::wstring_view::npos) {
    --length;
  }
  try {
    std::string words = ByteName(std::wstring_view(message, length));
    std::size_t fits = std::min(words.size(), SystemWords::kCapacity);
    while (fits < words.size() && (static_cast<unsigned char>(words[fits]) & 0xC0) == 0x80) --fits;
    into.append(std::string_view(words).substr(0, fits));
  } catch (const std::bad_alloc&) {
  }
}

// GetFullPathNameW looks at no directory, so no look-up can fail.
ResolveStatus Win32FileSystem::resolve(std::string_view path, std::string_view,
                                       PathText& absolutePath) {
  auto refused = [this](DWORD error) { return failed(error), ResolveStatus::refused; };
  absolutePath.clear();
  if (HoldsAReservedCharacter(path)) return refused(ERROR_INVALID_NAME);
  try {
    std::optional<std::string> full = FullPathName(path);
    absolutePath.clear();
    if (!full) return refused(::GetLastError() != 0 ? ::GetLastError() : ERROR_INVALID_NAME);
    if (!absolutePath.append(*full)) return refused(ERROR_FILENAME_EXCED_RANGE);
    return ResolveStatus::resolved;
  } catch (const std::bad_alloc&) {
    return refused(ERROR_NOT_ENOUGH_MEMORY);  // no memory to work out a name in is a refused name
  }
}

// Asked anew each time: the file at the path may have been replaced since.
std::optional<FileIdentity> Win32FileSystem::identityOfPath(const PathText& absolutePath) {
  try {
    std::optional<std::wstring> name = WideName(absolutePath);
    if (!name || MayNameADevice(*name)) return std::nullopt;
    // No access asked for: only the file's information is read, and even a
    // file that others hold exclusively, or a directory, can be looked at.
    HANDLE handle = ::CreateFileW(name->c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<FileIdentity> identity = IdentityOf(handle);
    ::CloseHandle(handle);
    return identity;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

OpenResult Win32FileSystem::open(const PathText& absolutePath, FileAccess access,
                                 bool createWhenMissing) {
  std::optional<std::wstring> name;
  try {
    name = WideName(absolutePath);
  } catch (const std::bad_alloc&) {
    failed(ERROR_NOT_ENOUGH_MEMORY);
    return {};
  }
  if (!name) {
    failed(ERROR_INVALID_NAME);
    return {};
  }
  NamedDevice device = DeviceNamedBy(Utf16(*name));
  if (device == NamedDevice::pipeRoot) {
    failed(kNoPipeNamed);
    return {};
  }
  if (access != FileAccess::readOnly && device == NamedDevice::raw) {
    failed(kRawDevice);
    return {};
  }
  // OPEN_ALWAYS opens an existing file as it is, without shortening it, or
  // creates it empty with the default attributes.
  HANDLE handle = ::CreateFileW(name->c_str(), DesiredAccess(access), kShareWithOthers, nullptr,
                                createWhenMissing ? OPEN_ALWAYS : OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  // OPEN_ALWAYS tells an existing file by ERROR_ALREADY_EXISTS, even when
  // the open succeeds.
  bool created = handle != INVALID_HANDLE_VALUE && createWhenMissing &&
                 ::GetLastError() != ERROR_ALREADY_EXISTS;
  OpenStatus refused = OpenStatus::refused;
  if (handle == INVALID_HANDLE_VALUE) {
    failed(::GetLastError());
    if (IsLackOfPermission(lastError_)) refused = OpenStatus::accessDenied;
  }
  // A device or pipe that cannot be opened for reading says so in words of
  // its own driver's (CON: "invalid parameter"; a pipe made for writing
  // into: "access denied"), and reading is wanted of a file alone: it is
  // opened for writing alone, whatever it said. Its refusal of that is the
  // one told, and nothing less is left to ask of it.
  if (handle == INVALID_HANDLE_VALUE && access == FileAccess::readWrite &&
      (device == NamedDevice::character || device == NamedDevice::pipe)) {
    handle = ::CreateFileW(name->c_str(), GENERIC_WRITE, kShareWithOthers, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) failed(::GetLastError());
    refused = OpenStatus::refused;
  }
  if (handle == INVALID_HANDLE_VALUE) return {refused, {}};
  return {OpenStatus::opened, FileHandle{reinterpret_cast<std::intptr_t>(handle)}, KindOf(handle),
          created};
}

// A byte far past any screen is locked, not the screen's own: Windows' locks
// bind readers too, and the board reads the bulletin while a run writes it.
bool Win32FileSystem::lockForRewrite(FileHandle file) {
  ULONGLONG deadline = ::GetTickCount64() + kLongestWaitMilliseconds;
  for (;;) {
    OVERLAPPED beyondScreen = {};
    beyondScreen.Offset = 0xFFFFFFFE;
    beyondScreen.OffsetHigh = 0x7FFFFFFF;
    if (::LockFileEx(Handle(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyondScreen)) {
      return true;
    }
    DWORD error = ::GetLastError();
    if (error != ERROR_LOCK_VIOLATION || ::GetTickCount64() >= deadline) return failed(error);
    ::Sleep(20);
  }
}

// Asked of the system each time, never kept: the gate must see the file
// as it is at that moment.
std::optional<FileIdentity> Win32FileSystem::identityOfHandle(FileHandle file) {
  return IdentityOf(Handle(file));
}

bool Win32FileSystem::pathOfHandle(FileHandle file, PathText& path) {
  path.clear();
  try {
    std::optional<std::string> told = PathOf(Handle(file));
    return told && path.assign(*told);
  } catch (const std::bad_alloc&) {
    return false;  // no room to take it in: as unknown as where Windows tells none
  }
}

std::optional<FileSize> Win32FileSystem::length(FileHandle file) {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(Handle(file), &size)) return failed(::GetLastError()), std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

// Reading a handle that may only write (a batch's ">>", a screen file
// opened so) is refused so; the same open file is then opened again for
// reading alone, which Windows lets a handle do (ReOpenFile) as long as
// the file's sharing lets others read it. Wine cannot do so for a standard
// handle it made of a Unix descriptor (a Linux shell's "wine bbneat.exe
// x.ans >LOG"): ReOpenFile says "invalid handle", nothing tells the file's
// bytes or name, and the file is then one the run cannot tell from the
// history.
std::optional<std::size_t> Win32FileSystem::readAt(FileHandle file, FileSize offset,
                                                   std::span<std::uint8_t> into) {
  HANDLE handle = Handle(file);
  DWORD error = ERROR_SUCCESS;
  std::optional<std::size_t> got = ReadKeepingPosition(handle, offset, into, error);
  if (got) return got;
  if (error != ERROR_ACCESS_DENIED) return failed(error), std::nullopt;
  HANDLE reading = ::ReOpenFile(handle, GENERIC_READ, kShareAll, 0);
  if (reading == INVALID_HANDLE_VALUE) return failed(::GetLastError()), std::nullopt;
  got = ReadKeepingPosition(reading, offset, into, error);
  ::CloseHandle(reading);
  if (!got) return failed(error), std::nullopt;
  return got;
}

StartOfPath Win32FileSystem::readStartOf(const PathText& absolutePath, std::span<std::uint8_t> into) {
  constexpr StartOfPath kNoFile{StartOfPath::Found::noFile};
  auto unread = [this](DWORD error) { return failed(error), StartOfPath{StartOfPath::Found::failed}; };
  std::optional<std::wstring> name;
  try {
    name = WideName(absolutePath);
  } catch (const std::bad_alloc&) {
    return unread(ERROR_NOT_ENOUGH_MEMORY);
  }
  if (!name || MayNameADevice(*name)) return kNoFile;  // no name Windows holds, or no file's
  HANDLE handle = ::CreateFileW(name->c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    return IsGone(error) ? kNoFile : unread(error);
  }
  // Reached through a link, or by a name that leads to a disk: only a file
  // has bytes to keep from harm.
  StartOfPath start = kNoFile;
  if (KindOf(handle) == FileKind::regular) {
    DWORD error = ERROR_SUCCESS;
    std::optional<std::size_t> got = ReadKeepingPosition(handle, 0, into, error);
    start = got ? StartOfPath{StartOfPath::Found::bytes, *got} : unread(error);
  }
  ::CloseHandle(handle);
  return start;
}

BOOL WINAPI HoldEndingUntilClosed(DWORD event) {
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    if (screenFileClosed != nullptr) ::WaitForSingleObject(screenFileClosed, kLongestHoldMilliseconds);
  }
  return FALSE;  // the other handlers, and Windows, then do as they would
}

void Win32FileSystem::holdTerminationUntilClosed(FileHandle file) {
  if (screenFileClosed == nullptr) {
    screenFileClosed = ::CreateEventW(nullptr, /*manualReset=*/TRUE, /*signalled=*/TRUE, nullptr);
    // Without the event or the handler, nothing can be held: the run goes
    // on as it did before either existed.
    if (screenFileClosed == nullptr) return;
    if (!::SetConsoleCtrlHandler(HoldEndingUntilClosed, TRUE)) return;
  }
  held_ = file;
  ::ResetEvent(screenFileClosed);
}

bool Win32FileSystem::write(FileHandle file, std::string_view bytes) {
  DWORD error = ERROR_SUCCESS;
  return WriteBounded(Handle(file), bytes, error) || failed(error);
}

bool Win32FileSystem::cutTo(FileHandle file, FileSize length) {
  HANDLE handle = Handle(file);
  // Devices (NUL, CON, a port) have no length to cut.
  if (::GetFileType(handle) != FILE_TYPE_DISK) return true;
  // SetEndOfFile cuts at the file pointer; the writing position stays where
  // it was, as it does on other systems.
  LARGE_INTEGER zero = {}, position, end;
  end.QuadPart = static_cast<LONGLONG>(length);
  return (::SetFilePointerEx(handle, zero, &position, FILE_CURRENT) &&
          ::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle) &&
          ::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN)) ||
         failed(::GetLastError());
}

bool Win32FileSystem::close(FileHandle file) {
  bool closed = ::CloseHandle(Handle(file)) != 0 || failed(::GetLastError());
  if (held_ && *held_ == file) {
    held_.reset();
    ::SetEvent(screenFileClosed);
  }
  return closed;
}

}  // namespace bbneat

// Files on Windows, through the wide-character API so that names outside the
// ANSI code page work. Windows itself resolves "." and "..", both separators,
// drive letters and UNC paths (GetFullPathNameW), and matches names without
// regard to letter case, so resolving needs no look at the disk.
#include <windows.h>

#include <algorithm>

#include "platform/file_system.h"
#include "platform/wide_text.h"

namespace bbneat {
namespace {

// Another program may read or write the board's files at the same time.
constexpr DWORD kShareWithOthers = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::optional<std::wstring> WideName(std::string_view bytes) {
  std::optional<std::u16string> text = Utf16FromWtf8(bytes);
  if (!text) return std::nullopt;
  return std::wstring(text->begin(), text->end());
}

std::string ByteName(std::wstring_view name) {
  return Wtf8FromUtf16(std::u16string(name.begin(), name.end()));
}

std::optional<FileIdentity> IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

class Win32File final : public File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);  // nothing is left to write
  }

  std::optional<FileIdentity> identity() override { return IdentityOf(handle_); }

  std::optional<std::uint64_t> length() override {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handle_, &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  std::optional<std::size_t> readAt(std::uint64_t offset,
                                    std::span<std::uint8_t> into) override {
    std::size_t got = 0;
    while (got < into.size()) {
      OVERLAPPED at = {};
      at.Offset = static_cast<DWORD>(offset + got);
      at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(into.size() - got, 1 << 20));
      DWORD read = 0;
      if (!::ReadFile(handle_, into.data() + got, chunk, &read, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) break;  // reading at the end is no error
        return std::nullopt;
      }
      if (read == 0) break;
      got += read;
    }
    return got;
  }

  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
      DWORD written = 0;
      if (!::WriteFile(handle_, bytes.data(), chunk, &written, nullptr) || written == 0) {
        return false;  // a full disk stores nothing and says so
      }
      bytes.remove_prefix(written);
    }
    return true;
  }

  bool cutTo(std::uint64_t length) override {
    // Devices (NUL, CON, a port) have no length to cut.
    if (::GetFileType(handle_) != FILE_TYPE_DISK) return true;
    // SetEndOfFile cuts at the file pointer; the writing position stays where
    // it was, as it does on other systems.
    LARGE_INTEGER zero = {}, position, end;
    end.QuadPart = static_cast<LONGLONG>(length);
    return ::SetFilePointerEx(handle_, zero, &position, FILE_CURRENT) &&
           ::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle_) &&
           ::SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN);
  }

  bool close() override {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

DWORD DesiredAccess(FileAccess access) {
  switch (access) {
    case FileAccess::readWrite: return GENERIC_READ | GENERIC_WRITE;
    case FileAccess::writeOnly: return GENERIC_WRITE;
    case FileAccess::readOnly: return GENERIC_READ;
  }
  return GENERIC_READ;
}

// A write-protected medium refuses a writing open as a read-only file does,
// and the file can still be read from it.
bool IsLackOfPermission(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

class Win32FileSystem final : public FileSystem {
 public:
  std::optional<std::string> resolve(std::string_view path) override {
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

  std::optional<FileIdentity> identify(const std::string& absolutePath) override {
    std::optional<std::wstring> name = WideName(absolutePath);
    if (!name) return std::nullopt;
    // No access asked for: only the file's information is read, and even a
    // file that others hold exclusively, or a directory, can be looked at.
    HANDLE handle = ::CreateFileW(name->c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<FileIdentity> identity = IdentityOf(handle);
    ::CloseHandle(handle);
    return identity;
  }

  OpenResult open(const std::string& absolutePath, FileAccess access) override {
    std::optional<std::wstring> name = WideName(absolutePath);
    if (!name) return {OpenStatus::refused, nullptr};
    // OPEN_ALWAYS opens an existing file as it is, without shortening it, or
    // creates it empty with the default attributes.
    HANDLE handle = ::CreateFileW(name->c_str(), DesiredAccess(access), kShareWithOthers,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return {IsLackOfPermission(::GetLastError()) ? OpenStatus::accessDenied
                                                   : OpenStatus::refused,
              nullptr};
    }
    return {OpenStatus::opened, std::make_unique<Win32File>(handle)};
  }
};

}  // namespace

std::unique_ptr<FileSystem> OpenSystemFileSystem() {
  return std::make_unique<Win32FileSystem>();
}

}  // namespace bbneat

#include "platform/win32/console.h"

#include <algorithm>
#include <new>
#include <string>

#include "common/ascii_text.h"
#include "platform/text/wide_text.h"
#include "platform/win32/bounded_write.h"
#include "platform/win32/file_identity.h"

namespace bbneat {
namespace {

constexpr WORD kGreyOnBlack = 0x07;

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// Why a write failed is nowhere told: the console's failure has its own words.
bool WriteAllBytes(HANDLE handle, std::string_view bytes) {
  DWORD error;
  return WriteEveryByte(handle, bytes, error);
}

bool IsDiskFile(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK;
}

// Whether a standard handle is a disk file that is this one: by identity,
// or by the path the handle reaches, which still tells a file that a view
// numbers anew.
bool Reaches(DWORD standardHandle, const KnownFile& file) {
  HANDLE handle = ::GetStdHandle(standardHandle);
  if (!IsDiskFile(handle)) return false;
  std::optional<FileIdentity> identity = IdentityOf(handle);
  if (identity && file.identity && SameFile(*identity, *file.identity)) return true;
  if (file.path.empty()) return false;
  try {
    std::optional<std::string> path = PathOf(handle);
    return path && SameIgnoringCase(*path, file.path);
  } catch (const std::bad_alloc&) {
    return true;  // unable to tell, the text is kept out: a missed match could harm the file
  }
}

// WriteConsoleW, as WriteFile, may take less than it is given.
bool WriteAllText(HANDLE console, std::u16string_view text) {
  while (!text.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
    DWORD written = 0;
    if (!::WriteConsoleW(console, text.data(), chunk, &written, nullptr) || written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

Win32Console::Win32Console() {
  output_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsole(output_)) {
    terminal_ = output_;
    colourToTerminal_ = true;
  } else {
    HANDLE own = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    if (own != INVALID_HANDLE_VALUE) {
      terminal_ = own;
      ownsTerminal_ = true;
    }
  }
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (terminal_ != nullptr && ::GetConsoleScreenBufferInfo(terminal_, &info)) {
    startColour_ = info.wAttributes;
  }
}

Win32Console::~Win32Console() {
  // Puts the console's own colours back. Nothing is shown by it, so there
  // is nobody to tell when it cannot be done.
  if (terminalTouched_ && startColour_) ::SetConsoleTextAttribute(terminal_, *startColour_);
  if (ownsTerminal_) ::CloseHandle(terminal_);
}

bool Win32Console::clear() {
  if (terminal_ == nullptr) return true;  // no terminal to clear
  terminalTouched_ = true;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(terminal_, &info)) return false;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  COORD topLeft = {0, 0};
  DWORD done;
  return ::FillConsoleOutputCharacterW(terminal_, L' ', cells, topLeft, &done) &&
         ::FillConsoleOutputAttribute(terminal_, kGreyOnBlack, cells, topLeft, &done) &&
         ::SetConsoleTextAttribute(terminal_, kGreyOnBlack) &&
         ::SetConsoleCursorPosition(terminal_, topLeft);
}

// The console's colour indices are those of the PC palette.
bool Win32Console::setForeground(int paletteIndex) {
  if (!colourToTerminal_) return true;
  terminalTouched_ = true;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(terminal_, &info)) return false;
  WORD background = info.wAttributes & 0xF0;
  return ::SetConsoleTextAttribute(terminal_, background | (paletteIndex & 0x0F));
}

bool Win32Console::write(std::string_view bytes) {
  if (!colourToTerminal_) return WriteAllBytes(output_, bytes);
  // The console shows text, not bytes; names came in as UTF-16 and go back so.
  std::optional<std::u16string> text = Utf16FromWtf8(bytes);
  return text && WriteAllText(output_, *text);
}

std::optional<int> Win32Console::cursorColumn() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!colourToTerminal_ || !::GetConsoleScreenBufferInfo(terminal_, &info)) return std::nullopt;
  return info.dwCursorPosition.X;
}

std::size_t Win32Console::columnsOf(std::string_view text) { return CharactersIn(text); }

bool Win32Console::reaches(StandardStream stream, const KnownFile& file) {
  return Reaches(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, file);
}

void Win32Console::reportEscapedFailure(std::string_view line) {
  // The last word: nowhere is left to tell of its failure.
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  WriteAllBytes(error, line) && WriteAllBytes(error, "\r\n");
}

}  // namespace bbneat

#include "platform/win32/console.h"

#include <algorithm>
#include <string>

#include "platform/text/wide_text.h"
#include "platform/win32/bounded_write.h"

namespace bbneat {
namespace {

constexpr WORD kGreyOnBlack = 0x07;

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

bool IsDiskFile(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_DISK;
}

// The longest text one WriteConsoleW is given: older consoles take what one
// call is given into a heap of 64 KB, and refuse more.
constexpr DWORD kLongestConsoleCharacters = 8192;

// WriteConsoleW in WriteFile's form, so that the console's text goes
// through the one bounded write: the bytes are UTF-16 text, and what it
// took is told in bytes again.
BOOL WINAPI WriteConsoleText(HANDLE console, LPCVOID text, DWORD bytes, LPDWORD written,
                             LPOVERLAPPED) {
  DWORD characters = 0;
  DWORD given = std::min<DWORD>(bytes / sizeof(char16_t), kLongestConsoleCharacters);
  BOOL wrote = ::WriteConsoleW(console, text, given, &characters, nullptr);
  *written = characters * sizeof(char16_t);
  return wrote;
}

}  // namespace

Win32Console::Win32Console() {
  output_.handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
  output_.isConsole = IsConsole(output_.handle);
  error_.handle = ::GetStdHandle(STD_ERROR_HANDLE);
  error_.isConsole = IsConsole(error_.handle);
  if (output_.isConsole) {
    terminal_ = output_.handle;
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

// Why a write failed is nowhere told: the console's failure has its own words.
bool Win32Console::send(Stream& stream, std::string_view bytes, WriteCall write) {
  Stream& other = &stream == &output_ ? error_ : output_;
  bool oneWithOther = (stream.isConsole && other.isConsole) || stream.handle == other.handle;
  if (stream.givenUp) return false;
  DWORD error = ERROR_SUCCESS;
  if (WriteBounded(stream.handle, bytes, error, write)) return true;
  if (error == ERROR_TIMEOUT) {
    stream.givenUp = true;
    if (oneWithOther) other.givenUp = true;
  }
  return false;
}

bool Win32Console::write(std::string_view bytes) {
  if (!colourToTerminal_) return send(output_, bytes);
  // The console shows text, not bytes; names came in as UTF-16 and go back so.
  std::optional<std::u16string> text = Utf16FromWtf8(bytes);
  if (!text) return false;
  std::string_view units(reinterpret_cast<const char*>(text->data()), text->size() * sizeof(char16_t));
  return send(output_, units, WriteConsoleText);
}

std::optional<int> Win32Console::cursorColumn() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!colourToTerminal_ || !::GetConsoleScreenBufferInfo(terminal_, &info)) return std::nullopt;
  return info.dwCursorPosition.X;
}

std::size_t Win32Console::columnsOf(std::string_view text) { return CharactersIn(text); }

std::optional<FileHandle> Win32Console::fileOf(StandardStream stream) {
  HANDLE handle = (stream == StandardStream::output ? output_ : error_).handle;
  if (!IsDiskFile(handle)) return std::nullopt;
  return FileHandle{reinterpret_cast<std::intptr_t>(handle)};
}

void Win32Console::reportEscapedFailure(std::string_view line) {
  // The last word: nowhere is left to tell of its failure. WriteFile takes
  // bytes for a console too, as the usage screen's redirected text is.
  (void)(send(error_, line) && send(error_, "\r\n"));
}

}  // namespace bbneat

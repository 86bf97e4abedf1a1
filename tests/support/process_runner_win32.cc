#include "support/process_runner_win32.h"

#include <atomic>

#include "support/scratch_files.h"

namespace bbneat::testing {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Closes a handle when it goes out of scope.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  void reset() {
    if (valid()) ::CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

std::string ReadToEnd(HANDLE pipe) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  // Only a failure (the writer gone) ends the pipe: a read may also come
  // back with nothing, and then the rest is still to come.
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr)) {
    bytes.append(buffer, got);
  }
  return bytes;
}

std::vector<ConsoleRow> ReadScreen(HANDLE screen, const CONSOLE_SCREEN_BUFFER_INFO& info) {
  std::vector<ConsoleRow> rows;
  for (SHORT y = 0; y < info.dwSize.Y; ++y) {
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(info.dwSize.X));
    SMALL_RECT region = {0, y, static_cast<SHORT>(info.dwSize.X - 1), y};
    if (!::ReadConsoleOutputW(screen, cells.data(), COORD{info.dwSize.X, 1}, COORD{0, 0},
                              &region)) {
      break;
    }
    ConsoleRow row;
    for (const CHAR_INFO& cell : cells) {
      row.text += cell.Char.UnicodeChar;
      row.attributes.push_back(cell.Attributes);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::filesystem::path OutputFileName() {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("bbneat-stdout-" + std::to_string(::GetCurrentProcessId()) + "-" +
          std::to_string(counter++));
}

}  // namespace

HANDLE OwnConsoleScreen() {
  static HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
  DWORD mode;
  return screen != INVALID_HANDLE_VALUE && ::GetConsoleMode(screen, &mode) ? screen : nullptr;
}

WinProcessResult RunWindowsProgram(const std::filesystem::path& program,
                                   const WinRunOptions& options) {
  WinProcessResult result;
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};

  Handle input(::CreateFileW(L"NUL", GENERIC_READ, kShareAll, &inherited, OPEN_EXISTING, 0,
                             nullptr));
  Handle outputRead, outputWrite, errorRead, errorWrite;
  if (!::CreatePipe(errorRead.out(), errorWrite.out(), &inherited, 0)) {
    result.whyNotLaunched = "cannot make a pipe";
    return result;
  }
  ::SetHandleInformation(errorRead.get(), HANDLE_FLAG_INHERIT, 0);

  std::filesystem::path outputFile;
  switch (options.output) {
    case WinOutput::pipe:
    case WinOutput::unreadPipe:
      if (!::CreatePipe(outputRead.out(), outputWrite.out(), &inherited,
                        options.pipeBufferSize)) {
        result.whyNotLaunched = "cannot make a pipe";
        return result;
      }
      ::SetHandleInformation(outputRead.get(), HANDLE_FLAG_INHERIT, 0);
      break;
    case WinOutput::file:
      outputFile = OutputFileName();
      *outputWrite.out() = ::CreateFileW(outputFile.c_str(), GENERIC_WRITE, kShareAll,
                                         &inherited, CREATE_ALWAYS, 0, nullptr);
      break;
    case WinOutput::console: {
      HANDLE screen = OwnConsoleScreen();
      if (screen == nullptr) {
        result.whyNotLaunched = "this test program has no console";
        return result;
      }
      ::DuplicateHandle(::GetCurrentProcess(), screen, ::GetCurrentProcess(),
                        outputWrite.out(), 0, TRUE, DUPLICATE_SAME_ACCESS);
      break;
    }
    case WinOutput::namedFile:
      *outputWrite.out() = ::CreateFileW(options.outputFile.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                         options.appendToOutput ? OPEN_ALWAYS : CREATE_ALWAYS, 0,
                                         nullptr);
      if (options.appendToOutput && outputWrite.valid()) {
        ::SetFilePointer(outputWrite.get(), 0, nullptr, FILE_END);
      }
      break;
    case WinOutput::missing:
      break;
  }
  if (options.output != WinOutput::missing && !outputWrite.valid()) {
    result.whyNotLaunched = "cannot make the program's standard output";
    return result;
  }

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput =
      options.output == WinOutput::missing ? options.missingOutput : outputWrite.get();
  startup.hStdError = options.errorToOutput ? startup.hStdOutput : errorWrite.get();
  std::wstring commandLine = L"\"" + program.wstring() + L"\"" + options.commandTail;
  std::wstring directory = options.directory.wstring();
  PROCESS_INFORMATION process = {};
  // The child takes this process's environment as it is at its start.
  ::SetEnvironmentVariableW(L"BBNEAT", options.switches.empty() ? nullptr : options.switches.c_str());
  BOOL created = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                  options.creationFlags, nullptr, directory.c_str(), &startup,
                                  &process);
  ::SetEnvironmentVariableW(L"BBNEAT", nullptr);
  if (!created) {
    result.whyNotLaunched = "CreateProcessW failed: " + std::to_string(::GetLastError());
    return result;
  }
  Handle processHandle(process.hProcess), threadHandle(process.hThread);
  // Only the child holds the writing ends now, so the pipes end when it does.
  outputWrite.reset();
  errorWrite.reset();
  input.reset();

  if (options.whileRunning) options.whileRunning(process);
  // An unread pipe's reading end stays open, unread, until the program ends.
  if (options.output == WinOutput::pipe) result.standardOutput = ReadToEnd(outputRead.get());
  result.standardError = ReadToEnd(errorRead.get());
  // A hang guard, sized for Wine on a loaded two-core machine.
  if (::WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 1);
    result.whyNotLaunched = "the program did not end within 120 seconds";
    return result;
  }
  ::GetExitCodeProcess(process.hProcess, &result.exitCode);
  result.launched = true;

  if (options.output == WinOutput::file) {
    result.standardOutput = ReadFileBytes(outputFile);
    std::filesystem::remove(outputFile);
  }
  if (options.output == WinOutput::console) ReadConsoleSnapshot(OwnConsoleScreen(), result);
  return result;
}

void ReadConsoleSnapshot(HANDLE console, WinProcessResult& result) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(console, &info)) return;
  result.screen = ReadScreen(console, info);
  result.cursor = info.dwCursorPosition;
  result.colourAfter = info.wAttributes;
}

}  // namespace bbneat::testing

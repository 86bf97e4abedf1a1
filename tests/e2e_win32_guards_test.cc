// The built bbneat.exe against what could harm the board's files or hold an
// unattended run: its own text sent into the history or the screen file, a
// second run at once, a pipe whose server never reads, devices by name.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "common/ascii_text.h"
#include "platform/file_system.h"
#include "platform/win32/file_system.h"
#include "support/windows_e2e_fixture.h"

namespace bbneat::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::wstring_view kStatusAndReason = L"/E /R";
constexpr DWORD kHangGuardMilliseconds = 30000;
constexpr UINT kEndedByTheGuard = 0xDEAD;

void EndAfterTheHangGuard(const PROCESS_INFORMATION& process) {
  if (::WaitForSingleObject(process.hProcess, kHangGuardMilliseconds) == WAIT_TIMEOUT) {
    ::TerminateProcess(process.hProcess, kEndedByTheGuard);
  }
}

// A run that waits once for the time limit and then gives up takes that
// long, and at most a margin more: Wine's start of the program and the
// cancel of the write on a loaded machine, short of a second wait.
void ExpectOneWaitOfTheLimit(std::chrono::steady_clock::duration took) {
  constexpr auto kLimit = std::chrono::seconds(kLongestWaitSeconds);
  constexpr auto kMargin = kLimit - std::chrono::milliseconds(500);
  auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  EXPECT_GE(took, kLimit) << shown << " ms";
  EXPECT_LT(took, kLimit + kMargin) << shown << " ms";
}

class WindowsGuardTest : public WindowsEndToEndTest {
 protected:
  // Under a hang guard: a run that has not ended in half a minute, as one
  // that waits for a pipe's server for ever, is ended and fails the test.
  WinProcessResult runWith(const std::wstring& commandTail, const std::wstring& switches) {
    WinRunOptions options;
    options.commandTail = commandTail;
    options.directory = dir.path();
    options.switches = switches;
    options.whileRunning = EndAfterTheHangGuard;
    return timed(options);
  }

  // The run, and in `took` how long it took, Wine's start of it included.
  WinProcessResult timed(const WinRunOptions& options) {
    auto start = std::chrono::steady_clock::now();
    WinProcessResult result = RunWindowsProgram(Program(), options);
    took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.launched) << result.whyNotLaunched;
    return result;
  }

  std::chrono::steady_clock::duration took{};

  // The run into its standard output redirected to a file, as a batch's
  // "> FILE" or ">> FILE" gives it.
  WinProcessResult runInto(const fs::path& file, bool append, const std::wstring& commandTail,
                           const std::wstring& switches = L"") {
    WinRunOptions options;
    options.commandTail = commandTail;
    options.directory = dir.path();
    options.switches = switches;
    options.output = WinOutput::namedFile;
    options.outputFile = file;
    options.appendToOutput = append;
    WinProcessResult result = RunWindowsProgram(Program(), options);
    EXPECT_TRUE(result.launched) << result.whyNotLaunched;
    return result;
  }

  static void expectFailure(const WinProcessResult& result, DWORD status,
                            const std::string& reasonStart, const std::wstring& label) {
    EXPECT_EQ(result.exitCode, status) << Bytes(label);
    std::size_t reason = result.standardOutput.find("Reason: ");
    ASSERT_NE(reason, std::string::npos) << Bytes(label) << ": " << Visible(result.standardOutput);
    EXPECT_EQ(result.standardOutput.substr(reason, reasonStart.size()), reasonStart)
        << Bytes(label) << ": " << Visible(result.standardOutput);
  }
};

// Every way the program can speak, appended to the history: none of it may
// land there, and the run itself goes on as it would.
TEST_F(WindowsGuardTest, NoConsoleTextIsAppendedToTheHistory) {
  struct Case {
    std::wstring commandTail;
    std::wstring switches;
  };
  const Case cases[] = {
      {L" stats.ans", L""},        {L" --help", L""},           {L" /?", L""},
      {L" --version", L""},        {L" stats.ans", L"/Q"},      {L"", L""},
      {L" " + std::wstring(127, L'a'), L""},                     {L" stats.ans", L"/E /R /Q"},
  };
  for (const Case& c : cases) {
    writeSampleHistory();
    FileState history = StateOf(dir / "history.dat");
    runInto(dir / "history.dat", /*append=*/true, c.commandTail, c.switches);
    ExpectUnchanged(history, dir / "history.dat");
  }
}

// A file that holds the history's bytes under another name and identity,
// as a view of the history that numbers its files anew shows it: appended
// to (opened for writing alone, as a batch's ">>" opens it), it takes no
// text either, and the run goes on.
TEST_F(WindowsGuardTest, NoConsoleTextIsAppendedToAFileThatHoldsTheHistory) {
  writeSampleHistory();
  for (const wchar_t* commandTail : {L" stats.ans", L" --help", L""}) {
    SCOPED_TRACE(Bytes(commandTail));
    WriteFileBytes(dir / "VIEW.DAT", ReadFileBytes(dir / "history.dat"));
    WinProcessResult result = runInto(dir / "VIEW.DAT", /*append=*/true, commandTail);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(ReadFileBytes(dir / "VIEW.DAT") == ReadFileBytes(dir / "history.dat"))
        << ReadFileBytes(dir / "VIEW.DAT").size() << " bytes";
  }
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
}

// "bbneat neat.ans > NEAT.ANS", and ">>": the file holds the screen only.
TEST_F(WindowsGuardTest, TheScreenFileAsStandardOutputHoldsTheScreenOnly) {
  writeSampleHistory();
  for (bool append : {false, true}) {
    for (const wchar_t* old : {L"", L"yesterday's screen, longer than its first record"}) {
      SCOPED_TRACE(::testing::Message() << (append ? ">>" : ">") << " over \"" << Bytes(old) << "\"");
      WriteFileBytes(dir / "NEAT.ANS", Bytes(old));
      WinProcessResult result = runInto(dir / "NEAT.ANS", append, L" neat.ans");
      EXPECT_EQ(result.exitCode, 0u);
      EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "NEAT.ANS")));
    }
  }
}

// A second run that finds the screen file being rewritten waits for it;
// one that waits too long fails, the file left as the first run leaves it.
TEST_F(WindowsGuardTest, ARunThatCannotLockTheScreenFileFailsAndLeavesIt) {
  writeSampleHistory();
  WriteFileBytes(dir / "STATS.ANS", "another run's screen");
  // The byte every run locks for its rewrite, held as another run holds it.
  HANDLE other = ::CreateFileW((dir / "STATS.ANS").c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OVERLAPPED lockedByte = {};
  lockedByte.Offset = 0xFFFFFFFE;
  lockedByte.OffsetHigh = 0x7FFFFFFF;
  ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                           &lockedByte));
  WinProcessResult result = runWith(L" stats.ans", std::wstring(kStatusAndReason));
  ::CloseHandle(other);
  ExpectOneWaitOfTheLimit(took);
  expectFailure(result, 3, "Reason: cannot lock " + Bytes(dir.path().wstring()) + "\\STATS.ANS against another run",
                L"lock held");
  EXPECT_EQ(ReadFileBytes(dir / "STATS.ANS"), "another run's screen");
}

// Two boards' runs (their own histories, screens of different lengths) on
// one screen file at once: it always holds one whole screen.
TEST_F(WindowsGuardTest, TwoRunsAtOnceLeaveOneWholeScreen) {
  TemporaryDirectory second;
  writeSampleHistory();
  DayFigures busier = SampleDay();
  busier.callers = busier.posts = busier.uploads = busier.downloads = 32767;
  busier.uploadK = busier.downloadK = 32767;
  WriteFileBytes(second.path() / "history.dat", HistoryOf(32767, busier));
  fs::path screenFile = dir / "STATS.ANS";
  std::wstring commandTail = L" \"" + screenFile.wstring() + L"\"";
  WinRunOptions first, other;
  first.commandTail = other.commandTail = commandTail;
  first.directory = dir.path();
  other.directory = second.path();
  ASSERT_TRUE(RunWindowsProgram(Program(), other).launched);
  std::string otherScreen = ReadFileBytes(screenFile);
  ASSERT_TRUE(RunWindowsProgram(Program(), first).launched);
  std::string firstScreen = ReadFileBytes(screenFile);
  // A longer screen cut short by a shorter one leaves its end after it.
  ASSERT_NE(firstScreen.size(), otherScreen.size()) << "the two screens must differ in length";
  constexpr int kPairs = 200;
  for (int pair = 0; pair < kPairs; ++pair) {
    WinProcessResult a, b;
    std::thread one([&] { a = RunWindowsProgram(Program(), first); });
    b = RunWindowsProgram(Program(), other);
    one.join();
    ASSERT_TRUE(a.launched && b.launched) << a.whyNotLaunched << b.whyNotLaunched;
    EXPECT_EQ(a.exitCode, 0u) << "pair " << pair << ": " << Visible(a.standardOutput);
    EXPECT_EQ(b.exitCode, 0u) << "pair " << pair << ": " << Visible(b.standardOutput);
    std::string left = ReadFileBytes(screenFile);
    ASSERT_TRUE(left == firstScreen || left == otherScreen)
        << "pair " << pair << ": " << left.size() << " bytes, not one whole screen";
  }
}

// A pipe server started for a test, ended with it.
class PipeServer {
 public:
  PipeServer(const std::wstring& name, const std::wstring& mode) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&output_, &writeEnd, &inherited, 0)) return;
    ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    std::wstring program = fs::absolute(PIPE_SERVER_BINARY).wstring();
    std::wstring commandLine = L"\"" + program + L"\" " + name + L" " + mode;
    PROCESS_INFORMATION process = {};
    started_ = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                nullptr, nullptr, &startup, &process);
    ::CloseHandle(writeEnd);
    if (!started_) return;
    ::CloseHandle(process.hThread);
    process_ = process.hProcess;
    ready_ = read(6) == "ready\n";
  }
  ~PipeServer() {
    if (process_ != nullptr) {
      ::TerminateProcess(process_, 0);
      ::WaitForSingleObject(process_, 10000);
      ::CloseHandle(process_);
    }
    if (output_ != nullptr) ::CloseHandle(output_);
  }
  bool ready() const { return ready_; }
  // What the server read from its client, once the client has closed.
  std::string received() { return read(SIZE_MAX); }

 private:
  std::string read(std::size_t most) {
    std::string bytes;
    char buffer[4096];
    DWORD got;
    while (bytes.size() < most &&
           ::ReadFile(output_, buffer, static_cast<DWORD>(std::min<std::size_t>(sizeof buffer, most - bytes.size())),
                      &got, nullptr) &&
           got > 0) {
      bytes.append(buffer, got);
    }
    return bytes;
  }

  HANDLE output_ = nullptr;
  HANDLE process_ = nullptr;
  bool started_ = false;
  bool ready_ = false;
};

// Windows' own words for an error, as a reason shows them: without the full
// stop and line end its messages end with.
std::string WindowsWords(DWORD error) {
  wchar_t message[256];
  DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, message, 256, nullptr);
  std::wstring words(message, length);
  while (!words.empty() && std::wstring_view(L". \r\n").find(words.back()) != std::wstring_view::npos) {
    words.pop_back();
  }
  return Bytes(words);
}

std::wstring PipeName(const wchar_t* mode) {
  return std::wstring(L"bbneat-test-") + std::to_wstring(::GetCurrentProcessId()) + L"-" + mode;
}

// The write gives up after the time limit with status 3, well within the
// runner's hang guard; without the bound it waits as long as the server
// lives.
TEST_F(WindowsGuardTest, APipeWhoseServerNeverReadsFailsTheRunWithoutWaitingLong) {
  writeSampleHistory();
  for (const wchar_t* mode : {L"never-reads", L"never-connects"}) {
    PipeServer server(PipeName(mode), mode);
    ASSERT_TRUE(server.ready()) << Bytes(mode);
    std::wstring pipe = L"\\\\.\\pipe\\" + PipeName(mode);
    WinProcessResult result = runWith(L" " + pipe, std::wstring(kStatusAndReason));
    ExpectOneWaitOfTheLimit(took);
    std::string shown = Bytes(pipe);
    for (char& c : shown) c = UpperAscii(c);
    expectFailure(result, 3, "Reason: cannot write " + shown + ": ", mode);
  }
}

// A single-instance pipe that is ready takes the screen: nothing opens it
// before the run's own open.
TEST_F(WindowsGuardTest, AReadySingleInstancePipeTakesTheScreen) {
  writeSampleHistory();
  PipeServer server(PipeName(L"reads"), L"reads");
  ASSERT_TRUE(server.ready());
  WinProcessResult result = runWith(L" \\\\.\\pipe\\" + PipeName(L"reads"), std::wstring(kStatusAndReason));
  EXPECT_EQ(result.exitCode, 0u) << Visible(result.standardOutput);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), server.received()));
}

// Names that lead to a disk whatever they look like, the pipe file system
// named without a pipe, and Windows' own characters that no name holds. A
// disk is never written in a test: under Wine \\.\PhysicalDrive0 may not
// even open, so what is held is that each is refused for what it is before
// any write.
TEST_F(WindowsGuardTest, RefusesWhatTakesNoScreenForWhatItIs) {
  struct Case {
    std::wstring path;
    DWORD status;
    std::string reasonStart;
  };
  std::string d = Bytes(dir.path().wstring());
  const Case cases[] = {
      {L"\\\\.\\PhysicalDrive0\\", 3, "Reason: cannot open \\\\.\\PHYSICALDRIVE0\\ for writing: a disk or volume"},
      {L"\\\\.\\PhysicalDrive0\\\\", 3, "Reason: cannot open \\\\.\\PHYSICALDRIVE0\\ for writing: a disk or volume"},
      {L"//./PhysicalDrive0/", 3, "Reason: cannot open \\\\.\\PHYSICALDRIVE0\\ for writing: a disk or volume"},
      {L"\\\\.\\pipe\\", 3,
       "Reason: cannot open \\\\.\\PIPE\\ for writing: the pipe file system itself, with no pipe named"},
      {L"//./pipe/", 3,
       "Reason: cannot open \\\\.\\PIPE\\ for writing: the pipe file system itself, with no pipe named"},
      {L"a\"b.ans", 1, "Reason: cannot resolve A\"B.ANS"},
      {L"a|b.ans", 1, "Reason: cannot resolve A|B.ANS"},
      {L"a<b.ans", 1, "Reason: cannot resolve A<B.ANS"},
      {L"a>b.ans", 1, "Reason: cannot resolve A>B.ANS"},
  };
  for (const Case& c : cases) {
    writeSampleHistory();
    expectFailure(runWith(L" " + c.path, std::wstring(kStatusAndReason)), c.status, c.reasonStart, c.path);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::wstring>{L"history.dat"}) << Bytes(c.path);
  }
}

// Standard output a pipe whose reader never reads (a logger that hung): the
// run gives up on it after the one time limit, with the console's status,
// the screen file written whole and closed while the run still waited.
// The reason reaches standard error where that is a pipe of its own; where
// it is the same pipe ("2>&1"), it is not waited for a second time. Without
// the bound the run waits as long as the reader lives, here until the hang
// guard ends it.
TEST_F(WindowsGuardTest, AStandardOutputNobodyReadsIsGivenUpInAFewSeconds) {
  struct Case {
    const char* label;
    bool errorToOutput;
    std::string standardError;
  };
  const Case cases[] = {
      {"standard error a pipe of its own", false, "bbneat: cannot write to the console\r\n"},
      {"standard error the same pipe", true, ""},
  };
  fs::path screenFile = dir / "STATS.ANS";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeSampleHistory();
    fs::remove(screenFile);
    std::string heldWhileWaiting;
    bool closedWhileWaiting = false;
    WinRunOptions options;
    options.commandTail = L" stats.ans";
    options.directory = dir.path();
    options.switches = std::wstring(kStatusAndReason);
    options.output = WinOutput::unreadPipe;
    options.pipeBufferSize = 1;
    options.errorToOutput = c.errorToOutput;
    options.whileRunning = [&](const PROCESS_INFORMATION& process) {
      // Once the screen is whole, nobody holds the file: the run has
      // closed it before its first text.
      auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kLongestWaitSeconds);
      std::error_code error;
      while (std::chrono::steady_clock::now() < giveUp && !closedWhileWaiting) {
        if (fs::file_size(screenFile, error) == ExpectedSampleScreen().size()) {
          HANDLE alone = ::CreateFileW(screenFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
          if (alone != INVALID_HANDLE_VALUE) {
            ::CloseHandle(alone);
            closedWhileWaiting = ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
            heldWhileWaiting = ReadFileBytes(screenFile);
            break;
          }
        }
        ::Sleep(10);
      }
      EndAfterTheHangGuard(process);
    };
    WinProcessResult result = timed(options);
    EXPECT_EQ(result.exitCode, 4u);
    ExpectOneWaitOfTheLimit(took);
    EXPECT_TRUE(closedWhileWaiting) << "the screen file was still open while the run waited";
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), heldWhileWaiting));
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(screenFile)));
    EXPECT_EQ(result.standardError, c.standardError);
  }
}

// A failure that escapes the trap is told whole on standard error, however
// long its path. Another program's view of the screen file (a viewer that
// maps it) keeps Windows from cutting it. A history without a day fails the
// run with the file open and not yet cut: the usage screen tells that, and
// the cut that the end of the program then makes fails with nowhere left
// to show it.
TEST_F(WindowsGuardTest, ALongEscapedFailureIsToldWhole) {
  fs::path board = dir.path() / std::wstring(150, L'b');
  fs::create_directory(board);
  WriteFileBytes(board / "history.dat", "");
  WriteFileBytes(board / "STATS.ANS", "yesterday's screen");
  HANDLE file = ::CreateFileW((board / "STATS.ANS").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ::CloseHandle(file);
  ASSERT_NE(mapping, nullptr);
  const void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  ::CloseHandle(mapping);
  ASSERT_NE(view, nullptr);
  WinRunOptions options;
  options.commandTail = L" stats.ans";
  options.directory = board;
  WinProcessResult result = RunWindowsProgram(Program(), options);
  ::UnmapViewOfFile(view);
  ASSERT_TRUE(result.launched) << result.whyNotLaunched;
  EXPECT_EQ(result.exitCode, 0u);
  expectUsage(result, L" stats.ans");
  std::string line = "bbneat: cannot empty " + Bytes(board.wstring()) + "\\STATS.ANS: " +
                     WindowsWords(ERROR_USER_MAPPED_FILE) + "\r\n";
  ASSERT_GT(line.size(), 128u) << "the path is long enough for a 128-byte line to cut it";
  EXPECT_TRUE(result.standardError == line) << Visible(result.standardError);
  EXPECT_EQ(ReadFileBytes(board / "STATS.ANS"), "yesterday's screen");
}

// Closing the console, logging off or shutting down while the screen file
// is being rewritten waits for it to be closed. Windows sends these events
// only as it ends a session or a console, which no test can do (nor can
// GenerateConsoleCtrlEvent), so the handler is called as Windows calls it,
// on a thread of its own.
TEST(WindowsHoldTest, EndingEventsWaitForTheScreenFileToBeClosed) {
  TemporaryDirectory dir;
  Win32FileSystem files;
  PathText path;
  ASSERT_EQ(files.resolve(Bytes((dir.path() / "STATS.ANS").wstring()), "", path), ResolveStatus::resolved);
  OpenResult opened = files.open(path, FileAccess::readWrite, /*createWhenMissing=*/true);
  ASSERT_EQ(opened.status, OpenStatus::opened);
  for (DWORD event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    EXPECT_FALSE(HoldEndingUntilClosed(event)) << "with nothing held, the event goes on at once";
  }
  files.holdTerminationUntilClosed(opened.handle);
  EXPECT_FALSE(HoldEndingUntilClosed(CTRL_C_EVENT)) << "break keys are not held";
  std::atomic<int> returned{0};
  std::vector<std::thread> events;
  for (DWORD event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    events.emplace_back([&returned, event] {
      HoldEndingUntilClosed(event);
      ++returned;
    });
  }
  // Well short of the hold's own limit of five seconds.
  ::Sleep(1000);
  EXPECT_EQ(returned.load(), 0) << "an ending event went on while the screen file was open";
  EXPECT_TRUE(files.close(opened.handle));
  for (std::thread& event : events) event.join();
  EXPECT_EQ(returned.load(), 3);
}

}  // namespace
}  // namespace bbneat::testing

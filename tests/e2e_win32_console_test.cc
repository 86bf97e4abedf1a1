// The built bbneat.exe on a real Windows console: what the screen buffer
// holds after a run, in which colours, and that break keys stop nothing.
// Under Wine a program has a console only in a terminal, so CTest starts these
// in a pseudo-terminal of their own (support/with_console.sh).
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "support/windows_e2e_fixture.h"

namespace bbneat::testing {
namespace {

namespace fs = std::filesystem;

// Break keys go to every process on the console: this test takes them as
// handled too, without a handler the program would inherit.
std::atomic<int> breakKeysSeen[2];

BOOL WINAPI TestTakesBreakKeys(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ++breakKeysSeen[event];
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

class WindowsConsoleTest : public WindowsEndToEndTest {
 protected:
  static constexpr WORD kStartColour = 0x1E;  // yellow on blue: not what the program uses

  void SetUp() override {
    screen_ = OwnConsoleScreen();
    if (screen_ == nullptr) {
      GTEST_SKIP() << "this test program has no console (under Wine, start it in a terminal)";
    }
    // Other text in another colour, so that the clearing and the colour put
    // back both show.
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(screen_, &info));
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done;
    ::FillConsoleOutputCharacterW(screen_, L'#', cells, COORD{0, 0}, &done);
    ::FillConsoleOutputAttribute(screen_, kStartColour, cells, COORD{0, 0}, &done);
    ::SetConsoleCursorPosition(screen_, COORD{5, 3});
    ::SetConsoleTextAttribute(screen_, kStartColour);
  }

  // The screen holds these lines from the top, each text in its colour, and
  // nothing else: blanks, light grey on black.
  struct ShownLine {
    std::string text;
    WORD colour;
  };
  void expectScreen(const WinProcessResult& result, const std::vector<ShownLine>& lines) {
    ASSERT_FALSE(result.screen.empty());
    for (std::size_t y = 0; y < result.screen.size(); ++y) {
      const ConsoleRow& row = result.screen[y];
      std::wstring text = y < lines.size() ? Wide(lines[y].text) : L"";
      std::wstring expectedText = text + std::wstring(row.text.size() - text.size(), L' ');
      EXPECT_EQ(Bytes(row.text), Bytes(expectedText)) << "row " << y;
      for (std::size_t x = 0; x < row.attributes.size(); ++x) {
        WORD colour = x < text.size() ? lines[y].colour : WORD{0x07};
        if (row.attributes[x] != colour) {
          ADD_FAILURE() << "row " << y << " column " << x << ": colour " << row.attributes[x]
                        << ", expected " << colour;
          break;
        }
      }
    }
    EXPECT_EQ(result.cursor.X, 0) << "cursor";
    EXPECT_EQ(result.cursor.Y, static_cast<SHORT>(lines.size()));
    EXPECT_EQ(result.colourAfter, kStartColour) << "the console's colour is put back";
  }

  // Sends the key to every process on the console while the program, with the
  // history read and the screen file written, waits in the banner's write.
  // Tells whether the key arrived at all.
  bool runsOnThroughBreakKey(DWORD event) {
    ::SetConsoleCtrlHandler(TestTakesBreakKeys, TRUE);
    int seenBefore = breakKeysSeen[event];
    bool keyCameWhileRunning = false;
    WinRunOptions options;
    options.commandTail = L" stats.ans";
    options.directory = dir.path();
    options.pipeBufferSize = 1;  // the banner waits in its write until the test reads it
    options.whileRunning = [&](const PROCESS_INFORMATION& process) {
      auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a hang guard
      std::error_code error;
      while (fs::file_size(dir / "STATS.ANS", error) != ExpectedSampleScreen().size() &&
             std::chrono::steady_clock::now() < giveUp) {
        ::Sleep(1);
      }
      ::Sleep(100);
      keyCameWhileRunning = ::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
      ::GenerateConsoleCtrlEvent(event, 0);
      ::Sleep(300);  // time for the key to reach the program's handler
    };
    WinProcessResult result = launch(options);
    ::SetConsoleCtrlHandler(TestTakesBreakKeys, FALSE);
    EXPECT_TRUE(keyCameWhileRunning) << "the program ended before the key came";
    EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput)) << "event " << event;
    return breakKeysSeen[event] > seenBefore;
  }

  HANDLE screen_ = nullptr;
};

TEST_F(WindowsConsoleTest, TheBannerIsClearedAndColoured) {
  writeSampleHistory();
  WinProcessResult result = run(L" stats.ans", WinOutput::console);
  expectScreen(result, {{"BB-NeAT_TaLLY", 0x01},
                        {"By:KeSTReL/MaPLe WoRK.", 0x09},
                        {std::string(kContactLine), 0x03},
                        {"", 0x03},
                        {"Outputting: STATS.ANS", 0x0B},
                        {"", 0x0F},
                        {"Done...", 0x0F}});
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
}

TEST_F(WindowsConsoleTest, TheUsageScreenIsClearedAndColoured) {
  WinProcessResult result = run(L"", WinOutput::console);
  expectScreen(result, {{"Usage: bbneat X:\\path\\output_filename", 0x04},
                        {"Examp: bbneat c:\\renegade\\misc\\neat.ans", 0x0C},
                        {"Note : This MUST be run from your DATA Dir.", 0x0E}});
}

TEST_F(WindowsConsoleTest, ShowsNamesOutsideTheAnsiCodePageAsText) {
  writeSampleHistory();
  WinProcessResult result = run(L" ne\u00e4t.ans", WinOutput::console);
  ASSERT_GT(result.screen.size(), 4u);
  EXPECT_EQ(result.screen[4].text.substr(0, 20), L"Outputting: NE\u00e4T.ANS");
}

TEST_F(WindowsConsoleTest, RedirectedTheScreenIsStillCleared) {
  writeSampleHistory();
  for (const std::wstring& commandTail : {std::wstring(L" stats.ans"), std::wstring(L"")}) {
    WinProcessResult result = run(commandTail, WinOutput::file);
    EXPECT_TRUE(SameBytes(commandTail.empty() ? kUsageText : kBannerText, result.standardOutput));
    ReadConsoleSnapshot(screen_, result);
    expectScreen(result, {});
  }
}

// CONOUT$ is the console's screen, a terminal, not a disk or volume; CON
// is too, though Windows refuses to open it for reading and writing at once
// ("invalid parameter"): it is opened for writing alone.
TEST_F(WindowsConsoleTest, TheConsolesOwnScreenTakesTheScreen) {
  writeSampleHistory();
  for (const wchar_t* name : {L"CONOUT$", L"CON", L"con", L"\\\\.\\CON"}) {
    SCOPED_TRACE(Bytes(name));
    WinRunOptions options;
    options.commandTail = std::wstring(L" ") + name;
    options.directory = dir.path();
    options.output = WinOutput::file;
    options.switches = L"/E /R";
    WinProcessResult result = launch(options);
    EXPECT_TRUE(result.standardOutput.ends_with("\r\nDone...\r\n")) << Visible(result.standardOutput);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::wstring>{L"history.dat"}) << "no file is made";
  }
}

TEST_F(WindowsConsoleTest, CtrlCDoesNotStopARun) {
  writeSampleHistory();
  ASSERT_TRUE(runsOnThroughBreakKey(CTRL_C_EVENT)) << "Ctrl+C never came";
}

TEST_F(WindowsConsoleTest, CtrlBreakDoesNotStopARun) {
  writeSampleHistory();
  if (!runsOnThroughBreakKey(CTRL_BREAK_EVENT)) {
    GTEST_SKIP() << "this console does not deliver Ctrl+Break (Wine does not)";
  }
}

}  // namespace
}  // namespace bbneat::testing

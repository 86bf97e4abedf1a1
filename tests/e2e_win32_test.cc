// The built bbneat.exe, run in fresh data directories on the real Windows
// file system (under Wine on Linux): the bytes it leaves on disk and the text
// it shows on a redirected output.
#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "support/windows_e2e_fixture.h"

namespace bbneat::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(WindowsEndToEndTest, WritesTheSampleScreenAndLeavesTheHistoryAlone) {
  writeSampleHistory();
  FileState history = StateOf(dir / "history.dat");
  WinProcessResult result = run(L" stats.ans");
  EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
  ExpectUnchanged(history, dir / "history.dat");
  // The typed name is raised to capitals before the file is made, and capitals have lower codes
  // than small letters, so STATS.ANS is listed first.
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::wstring>{L"STATS.ANS", L"history.dat"}));
}

TEST_F(WindowsEndToEndTest, ReplacesAnOldLongerScreenFileExactly) {
  writeSampleHistory();
  // If the file were overwritten without being cut to its new length, the leftover o's would make
  // the comparison fail.
  WriteFileBytes(dir / "STATS.ANS", std::string(5000, 'o'));
  run(L" stats.ans");
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
}

TEST_F(WindowsEndToEndTest, TakesTheCommandLineAsTypedButForLeadingBlanksAndLetterCase) {
  // The shown line and the name on disk can differ: in the first case the trailing blanks stay in
  // the text, but Windows drops them from the name of the file.
  struct Case {
    std::wstring commandTail;
    std::string progressLine;
    std::wstring fileWritten;
  };
  // In the third case the blanks inside the quotes go with the leading ones, while the two after
  // the closing quote stay in the shown line.
  const Case cases[] = {
      {L"   stats.ans  ", "Outputting: STATS.ANS  \r\n", L"STATS.ANS"},
      {L" \"my neat.ans\"", "Outputting: MY NEAT.ANS\r\n", L"MY NEAT.ANS"},
      {L"  \"  padded.ans\"  ", "Outputting: PADDED.ANS  \r\n", L"PADDED.ANS"},
      {L" c:stats.ans", "Outputting: C:STATS.ANS\r\n", L"STATS.ANS"},  // the drive's own directory
  };
  for (const Case& c : cases) {
    writeSampleHistory();
    WinProcessResult result = run(c.commandTail);
    EXPECT_NE(result.standardOutput.find(c.progressLine), std::string::npos)
        << Visible(result.standardOutput);
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir.path() / c.fileWritten)))
        << Bytes(c.commandTail);
    // The first and last cases write the same STATS.ANS, so without this the last one could pass
    // on the first one's file.
    fs::remove(dir.path() / c.fileWritten);
  }
}

// The program raises the typed path to capitals, but Windows matches names without regard to case.
// The existing entries must therefore be reused with their old spelling, and no second file may
// appear beside them.
TEST_F(WindowsEndToEndTest, FindsExistingNamesWhateverTheirLetterCase) {
  writeSampleHistory(L"History.Dat");
  fs::create_directory(dir / "misc");
  WriteFileBytes(dir / "misc" / "neat.ans", "old");
  run(L" MISC\\Neat.Ans");
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "misc" / "neat.ans")));
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::wstring>{L"History.Dat", L"misc"}));
  EXPECT_EQ(NamesIn(dir / "misc"), (std::vector<std::wstring>{L"neat.ans"}));
}

TEST_F(WindowsEndToEndTest, WritesNamesOutsideTheAnsiCodePage) {
  writeSampleHistory();
  // Marked Latin letters and Cyrillic do not fit together in a single-byte Windows code page, so a
  // path converted through one would come out damaged.
  const std::wstring board = L"\u00dcn\u00efc\u00f6d\u00e9 \u0411\u0411\u0421";  // Ünïcödé ББС
  fs::create_directory(dir.path() / board);
  WinProcessResult result = run(L" \"" + board + L"\\ne\u00e4t.ans\"");
  // Only ASCII letters change case; the rest of the name is kept as typed.
  EXPECT_NE(result.standardOutput.find("Outputting: \xc3\x9cN\xc3\xaf" "C\xc3\xb6" "D\xc3\xa9 "
                                       "\xd0\x91\xd0\x91\xd0\xa1\\NE\xc3\xa4T.ANS\r\n"),
            std::string::npos)
      << Visible(result.standardOutput);
  EXPECT_EQ(NamesIn(dir.path() / board), std::vector<std::wstring>{L"NE\u00e4T.ANS"});
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(),
                        ReadFileBytes(dir.path() / board / L"NE\u00e4T.ANS")));
}

TEST_F(WindowsEndToEndTest, WithoutAnArgumentShowsUsageAndCreatesOnlyTheHistory) {
  // No tail, blanks alone and an empty pair of quotes all count as no path. The first pass creates
  // history.dat; the later ones find it there and must leave it empty.
  for (std::wstring commandTail : {L"", L"   ", L" \"\""}) {
    expectUsage(run(commandTail), commandTail);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::wstring>{L"history.dat"});
    EXPECT_EQ(fs::file_size(dir / "history.dat"), 0u);
  }
}

TEST_F(WindowsEndToEndTest, AHistoryWithoutADayEmptiesTheScreenFile) {
  // A record is 45 bytes. 44 is one byte short of a first record, and 1474560 is 32768 records,
  // one more than the longest accepted history of 32767 days.
  for (std::size_t length : {std::size_t{0}, std::size_t{44}, std::size_t{1474560}}) {
    WriteFileBytes(dir / "history.dat", std::string(length, 'h'));
    // Old text makes the emptying visible, for a file newly created by the run would be empty
    // anyway.
    WriteFileBytes(dir / "STATS.ANS", "yesterday");
    FileState history = StateOf(dir / "history.dat");
    expectUsage(run(L" stats.ans"), L"history of " + std::to_wstring(length));
    EXPECT_EQ(fs::file_size(dir / "STATS.ANS"), 0u) << "history of " << length;
    ExpectUnchanged(history, dir / "history.dat");
  }
}

TEST_F(WindowsEndToEndTest, AMissingHistoryIsCreatedEmptyAndTheScreenFileLeftEmpty) {
  expectUsage(run(L" stats.ans"), L" stats.ans");
  EXPECT_EQ(fs::file_size(dir / "history.dat"), 0u);
  EXPECT_EQ(fs::file_size(dir / "STATS.ANS"), 0u);
}

TEST_F(WindowsEndToEndTest, ShowsTheLastDayOfTheLongestHistory) {
  // 32767 records of 45 bytes and 44 more make 1474559 bytes, one below the length refused in
  // AHistoryWithoutADayEmptiesTheScreenFile. The 44 bytes are no complete record and must not add
  // to the day count.
  WriteFileBytes(dir / "history.dat", HistoryOf(32767, SampleDay()) + std::string(44, 'x'));
  run(L" stats.ans");
  std::string screen = ReadFileBytes(dir / "STATS.ANS");
  EXPECT_NE(screen.find("ine   : 32767Days    "), std::string::npos) << Visible(screen);
}

TEST_F(WindowsEndToEndTest, RefusesPathsThatNameNoFile) {
  writeSampleHistory();
  // The name of 126 letters is refused for its length: the blank before it counts too and makes
  // 127 characters. The other tails fail on tabs, wildcards, missing directories, quotes or
  // forbidden characters.
  for (const std::wstring& commandTail : std::vector<std::wstring>
       {L" \tstats.ans", L"\tstats.ans", L" *.ans", L" stat?.ans", L" nowhere\\stats.ans",
        L" nowhere/stats.ans", L" Q:\\nowhere\\stats.ans", L" " + std::wstring(126, L'a'),
        L" \"a\" \"b\"", L" \"unclosed.ans", L" C:\\\"quoted\"\\stats.ans", L" a|b.ans",
        L" a<b.ans"}) {
    expectUsage(run(commandTail), commandTail);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::wstring>{L"history.dat"})
        << Bytes(commandTail);
  }
}

TEST_F(WindowsEndToEndTest, RefusesEveryWayOfNamingTheHistoryFile) {
  writeSampleHistory();
  fs::create_directory(dir / "sub");
  // A hard link is a second directory entry for the same file, so it is recognised by identity and
  // not by name. Without the link, hard.ans would be an ordinary free name, so the test stops if
  // it cannot be made.
  ASSERT_TRUE(::CreateHardLinkW((dir / "hard.ans").c_str(), (dir / "history.dat").c_str(),
                                nullptr));
  FileState history = StateOf(dir / "history.dat");
  // The spellings below need this path to start with a drive letter and a colon. From
  // C:\dir\history.dat, substr(0, 2) takes C: to form C:history.dat, which Windows resolves in
  // that drive's current directory.
  std::wstring absolute = (dir / "history.dat").wstring();
  std::wstring slashed = absolute;
  std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
  std::wstring lowerDrive = absolute;
  lowerDrive[0] = static_cast<wchar_t>(::towlower(lowerDrive[0]));
  // Windows drops trailing blanks and a trailing dot when it opens a path, so several of these
  // texts differ as strings and still reach the history.
  for (const std::wstring& path : std::vector<std::wstring>
       {L"history.dat", L"HISTORY.DAT", L".\\history.dat", L"./HISTORY.DAT",
        L"sub\\..\\history.dat", L"..\\" + dir.path().filename().wstring() + L"\\history.dat",
        absolute, slashed, lowerDrive, L"\\\\?\\" + absolute, absolute.substr(0, 2) + L"history.dat",
        L"history.dat   ", L"history.dat.", L"\"" + absolute + L"\"", L"hard.ans"}) {
    expectUsage(run(L" " + path), path);
    ExpectUnchanged(history, dir / "history.dat");
  }
  EXPECT_EQ(NamesIn(dir.path()),
            (std::vector<std::wstring>{L"hard.ans", L"history.dat", L"sub"}));
}

TEST_F(WindowsEndToEndTest, RefusesTheHistoryByItsShortName) {
  fs::path longName = dir / "board data directory";
  fs::create_directory(longName);
  WriteFileBytes(longName / "history.dat", HistoryOf(365, SampleDay()));
  wchar_t shortName[MAX_PATH];
  DWORD length = ::GetShortPathNameW(longName.c_str(), shortName, MAX_PATH);
  // GetShortPathNameW returns 0 on failure and the size it needs when the buffer is too small, so
  // in both cases shortName holds no usable path. A result equal to the long name leaves nothing
  // to test.
  if (length == 0 || length >= MAX_PATH || longName.wstring() == shortName) {
    GTEST_SKIP() << "this file system gives the directory no short name";
  }
  WinRunOptions options;
  options.commandTail = std::wstring(L" ") + shortName + L"\\history.dat";
  options.directory = longName;
  expectUsage(launch(options), options.commandTail);
  EXPECT_EQ(ReadFileBytes(longName / "history.dat"), HistoryOf(365, SampleDay()));
}

TEST_F(WindowsEndToEndTest, WritesThroughAUncPath) {
  writeSampleHistory();
  // The directory through the administrative share of its own drive.
  std::wstring local = dir.path().wstring();
  // For C:\temp\x this gives \\localhost\C$\temp\x: the drive letter, a dollar sign in place of
  // the colon, and the rest from its first backslash.
  std::wstring unc = L"\\\\localhost\\" + local.substr(0, 1) + L"$" + local.substr(2);
  std::error_code error;
  // The overload with an error code returns false for an unreachable share instead of throwing, so
  // the test is skipped and not failed.
  if (!fs::is_directory(unc, error)) {
    GTEST_SKIP() << "no share reaches the test directory here (Wine has none)";
  }
  run(L" " + unc + L"\\stats.ans");
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
  // The share accepts a screen file, yet the history must still be recognised there, although its
  // path differs from the local one.
  expectUsage(run(L" " + unc + L"\\history.dat"), L"the history by its share");
}

TEST_F(WindowsEndToEndTest, SharesTheHistoryButFailsWhereItIsHeldAlone) {
  writeSampleHistory();
  // Windows checks sharing both ways: the run may ask for no more than the board shares, and must
  // itself share the access the board already has. The first two boards hold write access, so they
  // succeed only if the run's open lets others write.
  struct Case {
    DWORD boardAccess;
    DWORD othersMayShare;
    bool runSucceeds;
  };
  // The run asks for reading alone, so a board that lets others read is
  // enough; one that keeps readers out fails the run at the open.
  for (Case c : {Case{GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
                 Case{GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, true},
                 Case{GENERIC_READ, FILE_SHARE_READ, true},
                 Case{GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, false},
                 Case{GENERIC_READ | GENERIC_WRITE, 0, false}}) {
    SCOPED_TRACE(::testing::Message() << "board access " << std::hex << c.boardAccess
                                    << ", sharing " << c.othersMayShare);
    // Taken before the board opens the file and compared after it is closed, because the last two
    // cases shut out other readers.
    FileState history = StateOf(dir / "history.dat");
    HANDLE board = ::CreateFileW((dir / "history.dat").c_str(), c.boardAccess, c.othersMayShare,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(board, INVALID_HANDLE_VALUE);
    WinProcessResult result = run(L" stats.ans");
    ::CloseHandle(board);
    if (c.runSucceeds) {
      EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput));
      EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
      // Removed so that the cases that must create nothing start without a screen file.
      fs::remove(dir / "STATS.ANS");
    } else {
      expectUsage(result, L"history kept from readers");
      EXPECT_FALSE(fs::exists(dir / "STATS.ANS")) << "nothing is created";
    }
    ExpectUnchanged(history, dir / "history.dat");
  }
}

TEST_F(WindowsEndToEndTest, AHistoryThatIsNoFileFailsTheRunAtTheOpen) {
  // The history's name exists but cannot be read as a file. Unlike a history without a day, this
  // stops the run before a screen file is created.
  fs::create_directory(dir / "history.dat");
  expectUsage(run(L" stats.ans"), L"history.dat a directory");
  EXPECT_TRUE(fs::is_directory(dir / "history.dat"));
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::wstring>{L"history.dat"})
      << "no screen file is made";
}

TEST_F(WindowsEndToEndTest, AMissingStandardOutputIsSetToNul) {
  writeSampleHistory();
  // A handle that names nothing, as a parent without one hands it on: the
  // console's text goes to NUL, so no write fails and none can reach a file
  // that the run opens later under the same handle value.
  for (HANDLE missing : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
    SCOPED_TRACE(missing == nullptr ? "NULL" : "INVALID_HANDLE_VALUE");
    FileState history = StateOf(dir / "history.dat");
    WinRunOptions options;
    options.commandTail = L" stats.ans";
    options.directory = dir.path();
    options.output = WinOutput::missing;
    options.missingOutput = missing;
    WinProcessResult result = launch(options);  // nothing on standard error: no write failed
    EXPECT_EQ(result.standardOutput, "");
    // The exact match also shows that no console text strayed into the screen file.
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
    ExpectUnchanged(history, dir / "history.dat");
    fs::remove(dir / "STATS.ANS");
  }
}

TEST_F(WindowsEndToEndTest, DevicesAndDirectoriesTakeTheScreenAsWindowsHandlesThem) {
  writeSampleHistory();
  // NUL discards what is written to it, so there is no screen to read back and the progress line
  // is what remains to check.
  WinProcessResult toNull = run(L" nul");
  EXPECT_NE(toNull.standardOutput.find("Outputting: NUL\r\n"), std::string::npos)
      << Visible(toNull.standardOutput);
  fs::create_directory(dir / "misc");
  expectUsage(run(L" misc"), L" misc");
  EXPECT_TRUE(fs::is_directory(dir / "misc"));
}

TEST_F(WindowsEndToEndTest, ReadsAHistoryThatMayOnlyBeRead) {
  writeSampleHistory();
  fs::permissions(dir / "history.dat", fs::perms::owner_write | fs::perms::group_write |
                                           fs::perms::others_write,
                  fs::perm_options::remove);  // the read-only attribute
  // The history is only ever opened for reading, so the attribute changes
  // nothing. Where it does not bind (Wine run as root), CTest runs this case
  // again as an unprivileged user.
  FileState history = StateOf(dir / "history.dat");
  WinProcessResult result = run(L" stats.ans");
  EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir / "STATS.ANS")));
  ExpectUnchanged(history, dir / "history.dat");
}

TEST_F(WindowsEndToEndTest, AReadOnlyScreenFileIsLeftAsItWas) {
  writeSampleHistory();
  WriteFileBytes(dir / "STATS.ANS", "kept");
  fs::permissions(dir / "STATS.ANS", fs::perms::owner_write | fs::perms::group_write |
                                         fs::perms::others_write,
                  fs::perm_options::remove);
  // OPEN_EXISTING neither creates nor cuts the file, so the probe leaves its text in place. If
  // write access is granted, the attribute is not enforced for this user and the run could write
  // too.
  HANDLE probe = ::CreateFileW((dir / "STATS.ANS").c_str(), GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    GTEST_SKIP() << "the read-only attribute does not bind here (Wine run as root); "
                    "CTest runs this case again as an unprivileged user";
  }
  expectUsage(run(L" stats.ans"), L" stats.ans");
  EXPECT_EQ(ReadFileBytes(dir / "STATS.ANS"), "kept");
}

TEST_F(WindowsEndToEndTest, RedirectedOutputIsPlainTextWithCrLf) {
  writeSampleHistory();
  WinProcessResult result = run(L" stats.ans", WinOutput::file);
  EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput));
  WinProcessResult usage = run(L"", WinOutput::file);
  EXPECT_TRUE(SameBytes(kUsageText, usage.standardOutput));
}

TEST_F(WindowsEndToEndTest, TheFitRuleMovesALongPathToItsOwnLine) {
  writeSampleHistory();
  // The label "Outputting: " takes 12 columns, so 68 characters of path end exactly at column 80,
  // while 69 would need 81 and move to the next line.
  std::string fits(64, 'A');     // with ".ANS", 68 characters
  std::string tooLong(65, 'A');  // 69
  WinProcessResult one = run(L" " + Wide(fits) + L".ans");
  EXPECT_NE(one.standardOutput.find("\r\nOutputting: " + fits + ".ANS\r\n"), std::string::npos);
  WinProcessResult two = run(L" " + Wide(tooLong) + L".ans");
  EXPECT_NE(two.standardOutput.find("\r\nOutputting: \r\n" + tooLong + ".ANS\r\n"),
            std::string::npos);
}


// The limit of 126 and the 80-column fit rule count characters, as the
// console shows them, not the bytes their UTF-8 form takes.
TEST_F(WindowsEndToEndTest, CountsCharactersNotBytes) {
  writeSampleHistory();
  // 64 umlauts make a name of 68 characters, which fits although it takes 132 bytes; 65 make 69
  // and move it down. 121 make 125, and the blank before the name brings that to the 126 allowed.
  struct Case {
    std::size_t umlauts;  // and ".ans": a name of umlauts + 4 characters
    bool ownLine;
  };
  for (Case c : {Case{64, false}, Case{65, true}, Case{121, true}}) {
    std::wstring name = std::wstring(c.umlauts, L'\u00e4') + L".ans";
    std::string shown = Bytes(std::wstring(c.umlauts, L'\u00e4')) + ".ANS";
    WinProcessResult result = run(L" " + name);
    std::string line = c.ownLine ? "\r\nOutputting: \r\n" + shown + "\r\n"
                                 : "\r\nOutputting: " + shown + "\r\n";
    EXPECT_NE(result.standardOutput.find(line), std::string::npos)
        << c.umlauts << " umlauts: " << Visible(result.standardOutput);
    // Opened by the name as typed, which finds the file with the raised ending because Windows
    // ignores case.
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dir.path() / name)));
    fs::remove(dir.path() / name);
  }
  // 127 characters are one too many, as 127 ASCII letters are.
  expectUsage(run(L" " + std::wstring(122, L'\u00e4') + L".ans"), L"127 characters");
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::wstring>{L"history.dat"});
}

// The standing switches in BBNEAT, as a board's event sets them.
TEST_F(WindowsEndToEndTest, TheSwitchesTellTheOutcomeAndWhy) {
  // Status 0 goes with a written screen, 1 with a refused path or switch, 2 with a history that
  // holds no complete day and 3 with a screen file that cannot be opened. An empty reason means
  // that the banner is expected instead of the usage text.
  struct Case {
    const char* label;
    std::wstring commandTail;
    bool history;
    DWORD status;
    std::string reason;
    std::wstring switches = L"/E /R";
  };
  std::string d = Bytes(dir.path().wstring());
  const Case cases[] = {
      {"written", L" stats.ans", true, 0, ""},
      {"no path", L"", true, 1, "Reason: no output path was given"},
      {"the history as the path", L" HISTORY.DAT", true, 1,
       "Reason: " + d + "\\HISTORY.DAT is the history file"},
      {"a directory that does not exist", L" nowhere\\stats.ans", true, 3,
       "Reason: cannot open " + d + "\\NOWHERE\\STATS.ANS for writing: "},
      {"an empty history", L" stats.ans", false, 2, "Reason: " + d + "\\history.dat holds no complete day"},
      {"joined switches", L" stats.ans", true, 0, "", L"/E/K/R"},
      {"joined switches, an empty history", L" stats.ans", false, 2,
       "Reason: " + d + "\\history.dat holds no complete day", L"-e/r"},
      {"an unknown one among joined switches", L" stats.ans", true, 1,
       "Reason: unknown switch /Q in BBNEAT", L"/E/Q/R"},
  };
  for (const Case& c : cases) {
    fs::remove(dir / "STATS.ANS");
    if (c.history) {
      writeSampleHistory();
    } else {
      WriteFileBytes(dir / "history.dat", "");
    }
    WinRunOptions options;
    options.commandTail = c.commandTail;
    options.directory = dir.path();
    options.switches = c.switches;
    WinProcessResult result = RunWindowsProgram(Program(), options);
    ASSERT_TRUE(result.launched) << result.whyNotLaunched;
    EXPECT_EQ(result.exitCode, c.status) << c.label;
    if (c.reason.empty()) {
      EXPECT_TRUE(SameBytes(kBannerText, result.standardOutput)) << c.label;
    } else {
      // Windows' own words for a missing path end the line; they differ
      // from version to version, so only their start is held.
      EXPECT_TRUE(result.standardOutput.starts_with(kUsageText + c.reason))
          << c.label << ": " << Visible(result.standardOutput);
      EXPECT_TRUE(result.standardOutput.ends_with("\r\n")) << c.label;
    }
  }
  // The system's words are there for a path it refuses.
  WinRunOptions options;
  options.commandTail = L" nowhere\\stats.ans";
  options.directory = dir.path();
  options.switches = L"/R";
  WinProcessResult missing = RunWindowsProgram(Program(), options);
  std::size_t words = missing.standardOutput.find("for writing: ");
  ASSERT_NE(words, std::string::npos) << Visible(missing.standardOutput);
  // 13 is the length of "for writing: " and 2 that of the closing line break, so at least one
  // character must stand between them.
  EXPECT_GT(missing.standardOutput.size(), words + 13 + 2) << "no words of Windows' own";
  // The path is still the one that gives status 3 in the table, so status 1 shows that the unknown
  // switch decides the outcome.
  options.switches = L"/Q";
  EXPECT_EQ(RunWindowsProgram(Program(), options).exitCode, 1u) << "an unknown switch";
}

// BBNEAT as long as DOS's SET can hold and no longer, the same rule as on
// every system, and a reason that shows a control byte escaped.
TEST_F(WindowsEndToEndTest, LongSwitchesAreRefusedAndControlBytesShownEscaped) {
  writeSampleHistory();
  struct Case {
    std::wstring switches;
    DWORD status;
    std::string reason;
  };
  // "/E /R" is 5 characters and 122 blanks bring it to 127, the most that is accepted, so the
  // slash added in the first case makes 128. The padding itself is harmless, as the last case
  // shows.
  std::wstring longest = L"/E /R" + std::wstring(122, L' ');
  for (const Case& c : std::vector<Case>{
           {longest + L"/", 1, "Reason: BBNEAT is longer than 127 characters"},
           {L"/E /R /" + std::wstring(1200, L'q'), 1,
            "Reason: BBNEAT is longer than 127 characters"},
           {L"/E /R /\x1b[2J", 1, "Reason: unknown switch /\\x1B[2J in BBNEAT"},
           {longest, 0, ""},
       }) {
    WinRunOptions options;
    options.commandTail = L" stats.ans";
    options.directory = dir.path();
    options.switches = c.switches;
    WinProcessResult result = RunWindowsProgram(Program(), options);
    ASSERT_TRUE(result.launched) << result.whyNotLaunched;
    EXPECT_EQ(result.exitCode, c.status) << c.switches.size();
    std::string wanted = c.reason.empty() ? kBannerText : kUsageText + c.reason + "\r\n";
    EXPECT_TRUE(SameBytes(wanted, result.standardOutput)) << c.switches.size();
  }
}

TEST_F(WindowsEndToEndTest, KeepingTheBulletinMakesNoHistory) {
  // With /K among the switches yesterday's screen stays whole and no history.dat appears, where a
  // missing history otherwise leaves both files empty. The status is still 2, as for a history
  // without a day.
  WriteFileBytes(dir / "STATS.ANS", "yesterday's screen");
  WinRunOptions options;
  options.commandTail = L" stats.ans";
  options.directory = dir.path();
  options.switches = L"/K /E";
  WinProcessResult result = RunWindowsProgram(Program(), options);
  ASSERT_TRUE(result.launched) << result.whyNotLaunched;
  EXPECT_EQ(result.exitCode, 2u);
  EXPECT_EQ(NamesIn(dir.path()), std::vector<std::wstring>{L"STATS.ANS"});
  EXPECT_EQ(ReadFileBytes(dir / "STATS.ANS"), "yesterday's screen");
}

TEST_F(WindowsEndToEndTest, HelpAndVersionTouchNothing) {
  for (std::wstring commandTail : {L" --help", L" /?", L"  -H ", L" --version"}) {
    WinRunOptions options;
    options.commandTail = commandTail;
    options.directory = dir.path();
    // /Q is an unknown switch that fails other runs, so help and version must be answered in spite
    // of it.
    options.switches = L"/E /Q";
    WinProcessResult result = launch(options);
    // Not even history.dat may appear, though other runs without a path create one.
    EXPECT_TRUE(NamesIn(dir.path()).empty()) << Bytes(commandTail) << ": nothing on disk";
    bool version = commandTail == L" --version";
    EXPECT_TRUE(version ? result.standardOutput.starts_with("bbneat 1.")
                        : result.standardOutput.ends_with("The manual: README.TXT, beside bbneat.exe\r\n"))
        << Visible(result.standardOutput);
  }
}

}  // namespace
}  // namespace bbneat::testing

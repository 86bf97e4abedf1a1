// The fixture of the Windows end-to-end tests: bbneat.exe run in a fresh
// data directory, and what a run leaves to look at.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "main/messages.h"
#include "platform/text/wide_text.h"
#include "support/byte_diff.h"
#include "support/expected_screen.h"
#include "fixture/history_fixture.h"
#include "support/process_runner_win32.h"
#include "support/scratch_files.h"

namespace bbneat::testing {

inline const std::string kBannerText =
    "BB-NeAT_TaLLY\r\nBy:KeSTReL/MaPLe WoRK.\r\n" + std::string(kContactLine) +
    "\r\n\r\nOutputting: STATS.ANS\r\n\r\nDone...\r\n";
inline const std::string kUsageText =
    "Usage: bbneat X:\\path\\output_filename\r\n"
    "Examp: bbneat c:\\renegade\\misc\\neat.ans\r\n"
    "Note : This MUST be run from your DATA Dir.\r\n";

inline std::wstring Wide(std::string_view bytes) {
  std::u16string text = Utf16FromWtf8(bytes).value();
  return std::wstring(text.begin(), text.end());
}

inline std::string Bytes(std::wstring_view text) {
  return Wtf8FromUtf16(std::u16string(text.begin(), text.end()));
}

struct FileState {
  std::string bytes;
  std::filesystem::file_time_type modified;
};

inline FileState StateOf(const std::filesystem::path& path) {
  return FileState{ReadFileBytes(path), std::filesystem::last_write_time(path)};
}

inline void ExpectUnchanged(const FileState& before, const std::filesystem::path& path) {
  FileState after = StateOf(path);
  EXPECT_EQ(after.bytes.size(), before.bytes.size()) << path;
  EXPECT_TRUE(after.bytes == before.bytes) << path;
  EXPECT_TRUE(after.modified == before.modified) << path;
}

inline std::vector<std::wstring> NamesIn(const std::filesystem::path& directory) {
  std::vector<std::wstring> names;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().wstring());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class WindowsEndToEndTest : public ::testing::Test {
 protected:
  void writeSampleHistory(const std::wstring& name = L"history.dat") {
    WriteFileBytes(dir.path() / name, HistoryOf(365, SampleDay()));
    // An old time, so that any write to the file would show in it.
    std::filesystem::last_write_time(dir.path() / name,
                        std::filesystem::last_write_time(dir.path() / name) - std::chrono::hours(24 * 400));
  }

  WinProcessResult run(const std::wstring& commandTail, WinOutput output = WinOutput::pipe) {
    WinRunOptions options;
    options.commandTail = commandTail;
    options.directory = dir.path();
    options.output = output;
    return launch(options);
  }

  WinProcessResult launch(const WinRunOptions& options) {
    WinProcessResult result = RunWindowsProgram(Program(), options);
    // Wine on a loaded machine can fail to start a process at all; that is
    // the emulator's, not the program's, so it is tried once more before
    // the case fails on it, saying so.
    if (!result.launched) result = RunWindowsProgram(Program(), options);
    EXPECT_TRUE(result.launched) << "could not start the program: " << result.whyNotLaunched;
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.standardError, "");
    return result;
  }

  void expectUsage(const WinProcessResult& result, const std::wstring& commandTail) {
    EXPECT_TRUE(SameBytes(kUsageText, result.standardOutput)) << Bytes(commandTail);
  }

  static std::filesystem::path Program() { return std::filesystem::absolute(BBNEAT_BINARY); }

  TemporaryDirectory dir;
};

}  // namespace bbneat::testing

// Runs the built bbneat.exe as a separate Windows process in a directory of
// its own, with an exact command line and its standard output on a pipe, in
// a file or on the console this test program has.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bbneat::testing {

enum class WinOutput {
  pipe,     // standard output and standard error are pipes
  file,     // standard output is a file
  console,  // standard output is this process's console screen buffer
  missing,  // standard output is a handle that names nothing (missingOutput)
  namedFile,  // standard output is outputFile, opened as cmd.exe opens one
  unreadPipe,  // standard output is a pipe of pipeBufferSize that is never read
};

struct WinRunOptions {
  // The text after the program's name, exactly as the program is to get it.
  std::wstring commandTail;
  std::filesystem::path directory;
  WinOutput output = WinOutput::pipe;
  // Called once the program has started, with its process and the handle of
  // its main thread (still running).
  std::function<void(const PROCESS_INFORMATION&)> whileRunning;
  DWORD creationFlags = 0;
  // Advisory size of the standard output pipe's buffer; a small one holds the
  // program in its writes until the test reads.
  DWORD pipeBufferSize = 0;
  // With WinOutput::missing: the standard output handle the program is given,
  // as a parent that has none hands it on.
  HANDLE missingOutput = nullptr;
  // With WinOutput::namedFile: the file, made anew ("> FILE") or added to
  // ("> > FILE"), shared for reading and writing as cmd.exe shares it.
  std::filesystem::path outputFile;
  bool appendToOutput = false;
  // Standard error the very handle standard output is, as "2>&1" gives it.
  bool errorToOutput = false;
  // The BBNEAT variable the program finds; none unless given, whatever the
  // tests' own environment holds.
  std::wstring switches;
};

// One cell row of the console screen buffer.
struct ConsoleRow {
  std::wstring text;
  std::vector<WORD> attributes;
};

struct WinProcessResult {
  bool launched = false;
  std::string whyNotLaunched;
  DWORD exitCode = 0xFFFFFFFF;
  std::string standardOutput;  // the pipe's or the file's bytes
  std::string standardError;
  // With WinOutput::console: the screen buffer after the run, and where the
  // cursor and the colour were left.
  std::vector<ConsoleRow> screen;
  COORD cursor = {0, 0};
  WORD colourAfter = 0;
};

WinProcessResult RunWindowsProgram(const std::filesystem::path& program,
                                   const WinRunOptions& options);

// Fills in the result's screen, cursor and colour from the console.
void ReadConsoleSnapshot(HANDLE console, WinProcessResult& result);

// The console screen buffer of this process, if it has one.
HANDLE OwnConsoleScreen();

}  // namespace bbneat::testing

// The process as the operating system starts it, set up for one run and put
// back after it. One implementation per operating system.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/fixed_text.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace bbneat {

// DOS keeps at most 126 characters after the program's name, and the board's
// events are written for that; every build takes no more.
inline constexpr std::size_t kLongestCommandLine = 126;

// The bytes a character of the command line may take: one, or up to four
// where names come as UTF-8 (Windows). A build whose characters are all one
// byte sets its own (DOS, whose every byte of memory counts).
#ifdef BBNEAT_BYTES_PER_CHARACTER
inline constexpr std::size_t kBytesPerCharacter = BBNEAT_BYTES_PER_CHARACTER;
#else
inline constexpr std::size_t kBytesPerCharacter = 4;
#endif

// The command-line text as each system hands it over, in bytes.
using CommandLineText = FixedText<kBytesPerCharacter * kLongestCommandLine>;

// DOS's SET takes a line of at most 127 characters, so no board's BBNEAT is
// longer; every build takes that much of it and tells whether there was more.
inline constexpr std::size_t kLongestSwitches = 127;

// The BBNEAT value as each system hands it over, in bytes: one a character,
// or up to four where names come as UTF-8 (Windows).
using SwitchesText = FixedText<4 * kLongestSwitches>;

// What the system hands the run.
struct Invocation {
  // Everything after the program's name, as typed (words joined by single
  // blanks where the system hands over a list).
  std::string_view argumentText;
  // More characters than the limit: the text above is not all there was.
  bool argumentTooLong = false;
  // The standing switches: the value of the BBNEAT environment variable,
  // empty when it is not set; its first kLongestSwitches characters where
  // it is longer.
  std::string_view switches = {};
  // BBNEAT held more characters than the limit: the text above is not all.
  bool switchesTooLong = false;
  // Whether "/?" asks for help, as it does of every program on DOS and
  // Windows.
  bool slashQuestionAsksForHelp = false;
  // Where this system's sysop finds the manual, for the help text.
  std::string_view manual = {};
};

// The room a run works in, as the run defines it: too large for a small
// stack, so the program keeps it in static storage and hands it over.
struct RunRoom;

// Runs the program once and gives the exit status.
using RunFunction = int (*)(Console& console, FileSystem& files, const Invocation& invocation,
                            RunRoom& room);

// Calls `run` once with this process's console, file system and command
// line, in `room`, and gives its exit status. For the time of the call,
// break keys do not stop the program and no file of the run can take the
// place of a standard handle; what was changed for the run is put back
// afterwards.
int RunOnSystem(int argc, char** argv, RunFunction run, RunRoom& room);

}  // namespace bbneat

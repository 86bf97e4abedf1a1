// The run sequence: from the command line to the screen file and the banner,
// with the one error trap that turns every failure into the usage screen.
#pragma once

#include <optional>
#include <string_view>

#include "gate/gate.h"
#include "history/history_reader.h"
#include "main/argument.h"
#include "main/messages.h"
#include "main/screen_file.h"
#include "main/switches.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/system.h"

namespace bbneat {

// What a run holds from its start to its end.
struct RunState {
  explicit RunState(FileSystem& files) : history(files), gate(files, history.guarded(), screen) {}
  FailureSubjects subjects(const Switches& switches) const {
    FailureSubjects named;
    named[Subject::outputPath] = outputPath;
    named[Subject::screenFile] = screen.known.path;
    named[Subject::history] = history.heldFile().path;
    named[Subject::unknownSwitch] = switches.unknown;
    return named;
  }
  HistoryReader history;
  OutputPath outputPath;
  GuardedFile screen;  // the screen file, as resolved and once opened
  Gate gate;           // which every target passes before its first byte
  std::optional<ScreenFile> screenFile;
  // The usage screen's reason line, then, if one escapes the trap, the
  // failure told on standard error: one after the other, in one text.
  FailureText reason;
};

// The room a run works in: its paths and the texts of its failures, some
// kilobytes. A program may be started with a stack of 16 KB, of which the
// system can leave a third to the program, so the program keeps the room
// in static storage rather than on the stack (main.cc).
struct RunRoom {
  std::optional<RunState> state;
};

// A failure the trap does not catch (clearing the console before it is armed,
// showing the usage screen, or closing files at the end after it) is told on
// standard error through the console.
// Gives the exit status: 0 but where the sysop's switches ask it to tell.
int RunBbneat(Console& systemConsole, FileSystem& files, const Invocation& invocation,
              RunRoom& room);
// The same in a room of its own on the stack, for callers with stack to
// spare (the tests).
int RunBbneat(Console& systemConsole, FileSystem& files, const Invocation& invocation);

}  // namespace bbneat

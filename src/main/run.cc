#include "main/run.h"

#include <optional>

#include "common/run_failure.h"
#include "history/history_reader.h"
#include "main/argument.h"
#include "main/console_lines.h"
#include "main/messages.h"
#include "main/screen_file.h"
#include "numtext/numtext.h"
#include "screen/stats_screen.h"

namespace bbneat {
namespace {

// What a run holds from its start to its end.
struct RunState {
  explicit RunState(FileSystem& files) : history(files) {}
  HistoryReader history;
  OutputPath outputPath;
  PathText screenPath;
  std::optional<ScreenFile> screenFile;
};

// Steps 3 to 11: the first failure stops the sequence and is handed back to
// the trap. What is open is left in `state` for the end of the program to
// close.
Step RunSequence(ConsoleLines& screen, FileSystem& files, const Invocation& invocation,
                 RunState& state) {
  HistoryReader& history = state.history;
  OutputPath& outputPath = state.outputPath;
  BBNEAT_TRY(ReadArgument(invocation.argumentText, invocation.argumentTooLong, outputPath));
  Step historyOpened = history.open();
  if (const std::optional<FileIdentity>& identity = history.heldFile().identity) {
    screen.keepTextOutOf(*identity);
  }
  BBNEAT_TRY(historyOpened);
  // Opened before the record is read, so a history that holds no day
  // leaves an empty screen file rather than yesterday's.
  BBNEAT_TRY_ASSIGN(opened, OpenScreenFile(files, outputPath, TypedPath(invocation.argumentText),
                                           history.heldFile(), state.screenPath));
  std::optional<ScreenFile>& screenFile = state.screenFile;
  screenFile.emplace(opened);
  BBNEAT_TRY_ASSIGN(day, history.readLatestDay());
  FigureTexts texts = BuildFigureTexts(day);
  BBNEAT_TRY(history.close());
  BBNEAT_TRY(WriteStatsScreen(*screenFile, day, texts));
  BBNEAT_TRY(CloseScreenFile(*screenFile));
  return ShowBanner(screen, outputPath);
}

// The end of the program closes whatever a failure left open, the screen
// file as CloseScreenFile does, whatever became of the console before.
Step CloseWhatIsOpen(RunState& state) {
  Step historyClosed = state.history.isOpen() ? state.history.close() : Step{};
  std::optional<ScreenFile>& screenFile = state.screenFile;
  Step screenClosed = screenFile && screenFile->isOpen() ? CloseScreenFile(*screenFile) : Step{};
  return historyClosed ? screenClosed : historyClosed;
}

}  // namespace

void RunBbneat(Console& console, FileSystem& files, const Invocation& invocation) {
  ConsoleLines screen(console);
  Step escaped = screen.clear();
  if (escaped) {
    RunState state(files);
    if (Step run = RunSequence(screen, files, invocation, state); !run) {
      escaped = ShowUsage(screen);  // the trap
    }
    Step closed = CloseWhatIsOpen(state);
    if (escaped) escaped = closed;
  }
  if (!escaped) console.reportEscapedFailure(escaped.failure().what);
}

}  // namespace bbneat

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

// Steps 3 to 11: the first failure stops the sequence and is handed back to
// the trap. What is open is left in `history` and `screenFile` for the end
// of the program to close.
Step RunSequence(ConsoleLines& screen, FileSystem& files, std::string_view rawArgumentText,
                 HistoryReader& history, std::optional<ScreenFile>& screenFile) {
  BBNEAT_TRY_ASSIGN(outputPath, ReadArgument(rawArgumentText));
  BBNEAT_TRY(history.open());
  // Opened before the record is read, so a history that holds no day
  // leaves an empty screen file rather than yesterday's.
  BBNEAT_TRY_ASSIGN(opened, OpenScreenFile(files, outputPath, history.heldFile()));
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
Step CloseWhatIsOpen(HistoryReader& history, std::optional<ScreenFile>& screenFile) {
  Step historyClosed = history.isOpen() ? history.close() : Step{};
  Step screenClosed = screenFile && screenFile->isOpen() ? CloseScreenFile(*screenFile) : Step{};
  return historyClosed ? screenClosed : historyClosed;
}

}  // namespace

void RunBbneat(Console& console, FileSystem& files, std::string_view rawArgumentText) {
  ConsoleLines screen(console);
  Step escaped = screen.clear();
  if (escaped) {
    HistoryReader history(files);
    std::optional<ScreenFile> screenFile;
    if (Step run = RunSequence(screen, files, rawArgumentText, history, screenFile); !run) {
      escaped = ShowUsage(screen);  // the trap
    }
    Step closed = CloseWhatIsOpen(history, screenFile);
    if (escaped) escaped = closed;
  }
  if (!escaped) console.reportEscapedFailure(escaped.failure().what);
}

}  // namespace bbneat

#include "main/run.h"

#include <new>
#include <optional>

#include "history/history_reader.h"
#include "main/argument.h"
#include "main/console_lines.h"
#include "main/messages.h"
#include "main/run_failure.h"
#include "main/screen_file.h"
#include "numtext/numtext.h"
#include "screen/stats_screen.h"

namespace bbneat {

void RunBbneat(Console& console, FileSystem& files, std::string_view rawArgumentText) {
  ConsoleLines screen(console);
  screen.clear();

  HistoryReader history(files);
  std::optional<ScreenFile> screenFile;
  try {
    std::string outputPath = ReadArgument(rawArgumentText);
    history.open();
    // Opened before the record is read, so a history that holds no day
    // leaves an empty screen file rather than yesterday's.
    screenFile = OpenScreenFile(files, outputPath, history.heldFile());
    DayFigures day = history.readLatestDay();
    FigureTexts texts = BuildFigureTexts(day);
    history.close();
    WriteStatsScreen(*screenFile, day, texts);
    CloseScreenFile(*screenFile);
    ShowBanner(screen, outputPath);
  } catch (const RunFailure&) {
    ShowUsage(screen);
  } catch (const std::bad_alloc&) {
    ShowUsage(screen);
  }

  // The end of the program closes whatever a failure left open.
  if (history.isOpen()) history.close();
  if (screenFile && screenFile->isOpen()) CloseScreenFile(*screenFile);
}

}  // namespace bbneat

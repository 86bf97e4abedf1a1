#include "main/run.h"

#include <optional>

#include "common/run_failure.h"
#include "history/history_reader.h"
#include "main/argument.h"
#include "main/console_lines.h"
#include "main/messages.h"
#include "main/screen_file.h"
#include "main/switches.h"
#include "numtext/numtext.h"
#include "screen/stats_screen.h"

namespace bbneat {

using namespace std::string_view_literals;
namespace {

constexpr FailureCause kUnknownSwitch{FailureKind::unknownSwitch, Subject::unknownSwitch,
                                      "unknown switch % in BBNEAT"};
static_assert(kLongestSwitches == 127, "the reason below names the limit");
// Every system hands over the first part of a longer value: its /E and /R
// still tell the outcome, the rest is never guessed at.
constexpr FailureCause kSwitchesTooLong{FailureKind::unknownSwitch, Subject::none,
                                        "BBNEAT is longer than 127 characters"};

// Where the run's files are, found before the first byte of the console's
// text: the history's path and the screen file's, each failure kept for the
// step that would meet it.
struct Named {
  Step argumentRead;
  Step screenResolved;
};

Named NameTheRunsFiles(FileSystem& files, const Invocation& invocation, RunState& state) {
  state.history.locate();
  Named named{ReadArgument(invocation.argumentText, invocation.argumentTooLong, state.outputPath), {}};
  if (named.argumentRead) {
    named.screenResolved = ResolveScreenPath(files, state.outputPath,
                                             TypedPath(invocation.argumentText), state.screen.path);
  }
  return named;
}

// Keeps the console's text out of a file that standard output is, where
// that file is the history or the screen file named: the sysop's
// ">>history.dat" would otherwise put the text of the usage screen, the
// help or the version into the board's history. Done before the first byte
// of any of them, with what the names reach now; the files' own handles
// add what they show once open. Standard error is asked of the same files
// when its one line is due.
void KeepTextOutOfTheRunsFiles(ConsoleLines& console, FileSystem& files, RunState& state) {
  console.keepTextOutOf(state.history.knownAtItsPath());
  if (state.screen.path.empty()) return;
  state.screen.identity = files.identityOfPath(state.screen.path);
  console.keepTextOutOf(state.screen);
}

struct Day {
  DayFigures figures;
  FigureTexts texts;
};

Step ReadLatestDay(HistoryReader& history, std::optional<Day>& day) {
  BBNEAT_TRY_ASSIGN(figures, history.readLatestDay());
  day.emplace(Day{figures, BuildFigureTexts(figures)});
  return {};
}

// The run itself, from the switches to the banner: the first failure stops
// it and is handed back to the trap. What is open is left in `state` for the
// end of the program to close.
Step RunSequence(ConsoleLines& console, FileSystem& files, const Invocation& invocation,
                 const Named& named, const Switches& switches, RunState& state) {
  if (invocation.switchesTooLong) return RunFailure{&kSwitchesTooLong};
  if (!switches.unknown.empty()) return RunFailure{&kUnknownSwitch};
  HistoryReader& history = state.history;
  BBNEAT_TRY(named.argumentRead);
  // Keeping the bulletin, a missing history is not made.
  Step historyOpened = history.open(/*createWhenMissing=*/!switches.keepBulletin);
  console.keepTextOutOf(history.heldFile());
  BBNEAT_TRY(historyOpened);
  // Keeping the bulletin, the day is read before the screen file is opened,
  // so that a history without one leaves yesterday's screen. Otherwise the
  // screen file is opened first, so that it ends empty rather than showing
  // yesterday's screen as today's.
  std::optional<Day> day;
  if (switches.keepBulletin) BBNEAT_TRY(ReadLatestDay(history, day));
  auto screenOpened = OpenScreenFile(files, named.screenResolved, history.heldFile(),
                                     history.bytesRead(), state.screen);
  if (!state.screen.path.empty()) console.keepTextOutOf(state.screen);
  BBNEAT_TRY_ASSIGN(opened, screenOpened);
  std::optional<ScreenFile>& screenFile = state.screenFile;
  screenFile.emplace(opened);
  if (!day) BBNEAT_TRY(ReadLatestDay(history, day));
  BBNEAT_TRY(history.close());
  BBNEAT_TRY(WriteStatsScreen(*screenFile, day->figures, day->texts));
  BBNEAT_TRY(CloseScreenFile(*screenFile));
  return ShowBanner(console, state.outputPath);
}

// The end of the program closes whatever a failure left open, the screen
// file as CloseScreenFile does, whatever became of the console before.
Step CloseWhatIsOpen(RunState& state) {
  Step historyClosed = state.history.isOpen() ? state.history.close() : Step{};
  std::optional<ScreenFile>& screenFile = state.screenFile;
  Step screenClosed = screenFile && screenFile->isOpen() ? CloseScreenFile(*screenFile) : Step{};
  return historyClosed ? screenClosed : historyClosed;
}

int ExitStatus(const std::optional<RunFailure>& first, const Switches& switches) {
  if (!first) return 0;
  FailureKind kind = first->cause->kind;
  if (kind == FailureKind::unknownSwitch) return 1;
  return switches.exitStatus ? static_cast<int>(kind) : 0;
}

bool ErrorReaches(Console& systemConsole, const KnownFile& file) {
  return !file.path.empty() && systemConsole.reaches(StandardStream::error, file);
}

// Whether standard error is one of the run's files, as the run knows them
// when its one line is due: asked only then, since a run that works has
// nothing to tell there.
bool ErrorReachesTheRunsFiles(Console& systemConsole, const RunState& state) {
  return ErrorReaches(systemConsole, state.history.heldFile()) ||
         ErrorReaches(systemConsole, state.screen);
}

// The last word, on standard error, for a failure that nowhere is left to
// show: the line is built here, in a text with room for any path, so that
// every system tells the same words; each ends the line its own way. Kept
// out of the run's files as the console's other text is.
void ReportEscaped(Console& systemConsole, RunState& state, const RunFailure& failure,
                   const FailureSubjects& subjects, FileSystem& files) {
  if (ErrorReachesTheRunsFiles(systemConsole, state)) return;
  FailureText& told = state.reason;
  told.assign("bbneat: "sv);
  DescribeFailure(failure, subjects, files, told);
  systemConsole.reportEscapedFailure(told);
}

// Help and version: shown as asked, nothing else done.
int ShowAsked(Request request, ConsoleLines& console, Console& systemConsole, FileSystem& files,
              const Invocation& invocation, RunState& state) {
  Step shown =
      request == Request::help ? ShowHelp(console, invocation.manual) : ShowVersion(console);
  if (!shown) ReportEscaped(systemConsole, state, shown.failure(), FailureSubjects{}, files);
  return 0;
}

// The error trap: the usage screen, with the reason if the sysop asks. A
// failure to show it is handed back, not caught.
std::optional<RunFailure> ShowUsageFor(const RunFailure& failure, const Switches& switches,
                                       RunState& state, ConsoleLines& console,
                                       FileSystem& files) {
  FailureText& reason = state.reason;
  reason.append("Reason: "sv);
  if (switches.reason) DescribeFailure(failure, state.subjects(switches), files, reason);
  Step shown = ShowUsage(console, switches.reason ? &reason : nullptr);
  if (!shown) return shown.failure();
  return std::nullopt;
}

}  // namespace

int RunBbneat(Console& systemConsole, FileSystem& files, const Invocation& invocation,
              RunRoom& room) {
  ConsoleLines console(systemConsole);
  RunState& state = room.state.emplace(files);
  Named named = NameTheRunsFiles(files, invocation, state);
  KeepTextOutOfTheRunsFiles(console, files, state);
  Request request = RequestOf(invocation.argumentText, invocation.slashQuestionAsksForHelp);
  if (request != Request::run) {
    return ShowAsked(request, console, systemConsole, files, invocation, state);
  }
  Switches switches = ParseSwitches(invocation.switches);
  std::optional<RunFailure> first;    // the run's first failure, which the exit status tells
  std::optional<RunFailure> escaped;  // one the trap could not show
  if (Step cleared = console.clear(); !cleared) {
    first = escaped = cleared.failure();
  } else {
    if (Step run = RunSequence(console, files, invocation, named, switches, state); !run) {
      first = run.failure();
      escaped = ShowUsageFor(*first, switches, state, console, files);
    }
    if (Step closed = CloseWhatIsOpen(state); !closed && !escaped) escaped = closed.failure();
    if (!first) first = escaped;
  }
  if (escaped) ReportEscaped(systemConsole, state, *escaped, state.subjects(switches), files);
  return ExitStatus(first, switches);
}

int RunBbneat(Console& systemConsole, FileSystem& files, const Invocation& invocation) {
  RunRoom room;
  return RunBbneat(systemConsole, files, invocation, room);
}

}  // namespace bbneat

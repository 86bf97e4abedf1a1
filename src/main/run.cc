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
// text, for the gate to guard them from it: the history's path and the
// screen file's, each failure kept for the step that would meet it.
struct Named {
  Step argumentRead;
  Step screenResolved;
};

Named NameTheRunsFiles(FileSystem& files, const Invocation& invocation, RunState& state) {
  state.history.locate();
  Named named{ReadArgument(invocation.argumentText, invocation.argumentTooLong, state.outputPath), {}};
  if (named.argumentRead) {
    named.screenResolved = ResolveScreenPath(files, state.outputPath,
                                             TypedPath(invocation.argumentText),
                                             state.screen.known.path);
  }
  return named;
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

// The run itself, from the switches to the screen file's close: the first
// failure stops it and is handed back to the trap. What is open is left in
// `state` for CloseWhatIsOpen.
Step RunSequence(FileSystem& files, const Invocation& invocation, const Named& named,
                 const Switches& switches, RunState& state) {
  if (invocation.switchesTooLong) return RunFailure{&kSwitchesTooLong};
  if (!switches.unknown.empty()) return RunFailure{&kUnknownSwitch};
  HistoryReader& history = state.history;
  BBNEAT_TRY(named.argumentRead);
  // Keeping the bulletin, a missing history is not made.
  BBNEAT_TRY(history.open(/*createWhenMissing=*/!switches.keepBulletin));
  // Keeping the bulletin, the day is read before the screen file is opened,
  // so that a history without one leaves yesterday's screen. Otherwise the
  // screen file is opened first, so that it ends empty rather than showing
  // yesterday's screen as today's.
  std::optional<Day> day;
  if (switches.keepBulletin) BBNEAT_TRY(ReadLatestDay(history, day));
  BBNEAT_TRY_ASSIGN(opened, OpenScreenFile(files, state.gate, named.screenResolved, state.screen));
  std::optional<ScreenFile>& screenFile = state.screenFile;
  screenFile.emplace(opened);
  if (!day) BBNEAT_TRY(ReadLatestDay(history, day));
  // Past the gate while the history is open, and so read through its
  // own handle; no byte of the screen comes before the history is closed.
  BBNEAT_TRY(screenFile->prepareForScreen());
  BBNEAT_TRY(history.close());
  BBNEAT_TRY(WriteStatsScreen(*screenFile, day->figures, day->texts));
  return CloseScreenFile(*screenFile);
}

// Closes whatever a failure left open, the screen file as CloseScreenFile
// does (its gate reads the history, so it goes first), before any text of
// the console's, which may keep the run waiting on a hung reader.
Step CloseWhatIsOpen(RunState& state) {
  std::optional<ScreenFile>& screenFile = state.screenFile;
  Step screenClosed = screenFile && screenFile->isOpen() ? CloseScreenFile(*screenFile) : Step{};
  Step historyClosed = state.history.isOpen() ? state.history.close() : Step{};
  return screenClosed ? historyClosed : screenClosed;
}

int ExitStatus(const std::optional<RunFailure>& first, const Switches& switches) {
  if (!first) return 0;
  FailureKind kind = first->cause->kind;
  if (kind == FailureKind::unknownSwitch) return 1;
  return switches.exitStatus ? static_cast<int>(kind) : 0;
}

// The last word, on standard error, for a failure that nowhere is left to
// show: the line is built here, in a text with room for any path, so that
// every system tells the same words; each ends the line its own way. The
// gate is asked of standard error only now, as a run that works has
// nothing to tell there.
void ReportEscaped(Console& systemConsole, RunState& state, const RunFailure& failure,
                   const FailureSubjects& subjects, FileSystem& files) {
  if (!state.gate.admitsText(systemConsole, StandardStream::error)) return;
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
  RunState& state = room.state.emplace(files);
  ConsoleLines console(systemConsole, state.gate);
  Named named = NameTheRunsFiles(files, invocation, state);
  Request request = RequestOf(invocation.argumentText, invocation.slashQuestionAsksForHelp);
  if (request != Request::run) {
    return ShowAsked(request, console, systemConsole, files, invocation, state);
  }
  Switches switches = ParseSwitches(invocation.switches);
  // A console that cannot be cleared (a terminal that hangs) stops nothing:
  // the board's files are the point of a nightly run.
  Step cleared = console.clear();
  Step run = RunSequence(files, invocation, named, switches, state);
  // Before any text, which may keep the run waiting on a hung reader: no
  // file of the run stays open or locked meanwhile.
  Step closed = CloseWhatIsOpen(state);
  if (run) run = ShowBanner(console, state.outputPath);
  std::optional<RunFailure> escaped;  // a failure that no screen showed
  if (!run) escaped = ShowUsageFor(run.failure(), switches, state, console, files);
  bool usageUnshown = escaped.has_value();
  if (!escaped && !closed) escaped = closed.failure();
  if (!escaped && !cleared) escaped = cleared.failure();
  // The exit status tells the run's own failure first, then the console's.
  std::optional<RunFailure> first = !run ? run.failure() : !cleared ? cleared.failure() : escaped;
  std::optional<RunFailure> told = escaped;
  // Where no usage screen could tell it, the reason asked for is the word
  // that matters; and an unknown switch is named even unasked, as the
  // usage screen alone does not say which one it was.
  if (usageUnshown && switches.reason) told = run.failure();
  if (!told && !run && run.failure().cause->kind == FailureKind::unknownSwitch && !switches.reason) {
    told = run.failure();
  }
  if (told) ReportEscaped(systemConsole, state, *told, state.subjects(switches), files);
  return ExitStatus(first, switches);
}

int RunBbneat(Console& systemConsole, FileSystem& files, const Invocation& invocation) {
  RunRoom room;
  return RunBbneat(systemConsole, files, invocation, room);
}

}  // namespace bbneat

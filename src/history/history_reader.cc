#include "history/history_reader.h"

#include "history/history_record.h"

namespace bbneat {

namespace {

constexpr FailureKind kHistory = FailureKind::history;
// The current directory may be gone, or too long for history.dat's path
// in it: the system's words tell which.
constexpr FailureCause kCannotResolve{kHistory, Subject::none, "cannot resolve history.dat"};
constexpr FailureCause kCannotOpen{kHistory, Subject::history, "cannot open %"};
constexpr FailureCause kNotAPlainFile{kHistory, Subject::history, "% is not a plain file"};
constexpr FailureCause kCannotRead{kHistory, Subject::history, "cannot read %"};
constexpr FailureCause kNoCompleteDay{kHistory, Subject::history, "% holds no complete day"};
constexpr FailureCause kTooManyDays{kHistory, Subject::history, "% holds more than 32767 days"};
constexpr FailureCause kCannotClose{kHistory, Subject::history, "cannot close %"};

}  // namespace

RunFailure HistoryReader::failure(const FailureCause& cause) { return {&cause, files_.lastError()}; }

void HistoryReader::locate() {
  located_ = files_.resolve(kHistoryFileName, kHistoryFileName, held_.known.path) ==
             ResolveStatus::resolved;
  if (!located_) locateError_ = files_.lastError();
}

Step HistoryReader::open(bool createWhenMissing) {
  if (!located_) locate();
  if (!located_) return RunFailure{&kCannotResolve, locateError_};
  KnownFile& known = held_.known;
  // Reading alone is asked for: a handle that could write is one that a
  // mistake elsewhere could write through.
  OpenResult result = files_.open(known.path, FileAccess::readOnly, createWhenMissing);
  if (result.status != OpenStatus::opened) {
    RunFailure refused = failure(kCannotOpen);
    known.identity = files_.identityOfPath(known.path);
    return refused;
  }
  known.identity = files_.identityOfHandle(result.handle);
  if (result.kind != FileKind::regular) {
    // A pipe or device would give no length and could keep the run waiting.
    (void)files_.close(result.handle);
    return RunFailure{&kNotAPlainFile};
  }
  held_.handle = result.handle;
  held_.madeByRun = result.created;
  return {};
}

OrFailure<DayFigures> HistoryReader::readLatestDay() {
  FileHandle file = *held_.handle;
  std::optional<FileSize> length = files_.length(file);
  if (!length) return failure(kCannotRead);
  std::optional<std::int16_t> recordNumber = LatestRecordNumber(*length);
  if (!recordNumber) {
    return RunFailure{*length < kHistoryRecordSize ? &kNoCompleteDay : &kTooManyDays};
  }
  HistoryRecord record{};  // a record cut short by a shrinking file reads as zeros
  if (!files_.readAt(file, RecordOffset(*recordNumber), record)) return failure(kCannotRead);
  return DecodeDay(*recordNumber, record);
}

Step HistoryReader::close() {
  FileHandle file = *held_.handle;
  held_.handle.reset();
  if (!files_.close(file)) return failure(kCannotClose);
  return {};
}

}  // namespace bbneat

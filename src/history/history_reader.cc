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
  constexpr std::string_view kName = "history.dat";
  located_ = files_.resolve(kName, kName, held_.path);
  if (!located_) locateError_ = files_.lastError();
}

const KnownFile& HistoryReader::knownAtItsPath() {
  if (located_) held_.identity = files_.identityOfPath(held_.path);
  return held_;
}

Step HistoryReader::open(bool createWhenMissing) {
  if (!located_) locate();
  if (!located_) return RunFailure{&kCannotResolve, locateError_};
  PathText& path = held_.path;
  // Reading alone is asked for: a handle that could write is one that a
  // mistake elsewhere could write through.
  OpenResult result = files_.open(path, FileAccess::readOnly, createWhenMissing);
  // Each identity is taken into a variable of its own first: assigned
  // straight from the call, GCC makes DOS's code realign the stack for it.
  if (result.status != OpenStatus::opened) {
    RunFailure refused = failure(kCannotOpen);
    std::optional<FileIdentity> onDisk = files_.identityOfPath(path);
    held_.identity = onDisk;
    return refused;
  }
  std::optional<FileIdentity> opened = files_.identityOfHandle(result.handle);
  held_.identity = opened;
  if (result.kind != FileKind::regular) {
    // A pipe or device would give no length and could keep the run waiting.
    (void)files_.close(result.handle);
    return RunFailure{&kNotAPlainFile};
  }
  file_ = result.handle;
  open_ = true;
  takeFirstBytes();
  return {};
}

void HistoryReader::takeFirstBytes() {
  // A failed read leaves nothing to tell the history by: the screen file
  // is then never cut, and the read of the day fails the run anyway.
  std::optional<std::size_t> got = files_.readAt(file_, 0, bytes_.first);
  bytes_.taken = got.has_value();
  bytes_.firstLength = got.value_or(0);
}

OrFailure<DayFigures> HistoryReader::readLatestDay() {
  std::optional<FileSize> length = files_.length(file_);
  if (!length) return failure(kCannotRead);
  std::optional<std::int16_t> recordNumber = LatestRecordNumber(*length);
  if (!recordNumber) {
    return RunFailure{*length < kHistoryRecordSize ? &kNoCompleteDay : &kTooManyDays};
  }
  HistoryRecord record{};  // a record cut short by a shrinking file reads as zeros
  if (!files_.readAt(file_, RecordOffset(*recordNumber), record)) return failure(kCannotRead);
  return DecodeDay(*recordNumber, record);
}

Step HistoryReader::close() {
  open_ = false;
  if (!files_.close(file_)) return failure(kCannotClose);
  return {};
}

}  // namespace bbneat

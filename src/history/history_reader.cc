#include "history/history_reader.h"

#include "history/history_record.h"

namespace bbneat {

PathText FoldPath(std::string_view absolutePath) {
  PathText folded;
  for (char c : absolutePath) {
    folded.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c);
  }
  return folded;
}

Step HistoryReader::open() {
  PathText path;
  if (!files_.resolve("history.dat", path)) return RunFailure{"cannot tell the current directory"};
  // Reading alone is asked for: a handle that could write is one that a
  // mistake elsewhere could write through.
  OpenResult result = files_.open(path, FileAccess::readOnly);
  if (result.status != OpenStatus::opened) return RunFailure{"cannot open history.dat"};
  if (!result.regularFile) {
    // A pipe or device would give no length and could keep the run waiting.
    (void)files_.close(result.handle);
    return RunFailure{"history.dat is not a file"};
  }
  file_ = result.handle;
  open_ = true;
  held_.foldedPath = FoldPath(path);
  held_.identity = files_.identity(file_);
  return {};
}

OrFailure<DayFigures> HistoryReader::readLatestDay() {
  std::optional<std::uint64_t> length = files_.length(file_);
  if (!length) return RunFailure{"cannot tell the length of history.dat"};
  std::optional<std::int16_t> recordNumber = LatestRecordNumber(*length);
  if (!recordNumber) return RunFailure{"history.dat holds no day it can show"};
  HistoryRecord record{};  // a record cut short by a shrinking file reads as zeros
  if (!files_.readAt(file_, RecordOffset(*recordNumber), record)) {
    return RunFailure{"cannot read history.dat"};
  }
  return DecodeDay(*recordNumber, record);
}

Step HistoryReader::close() {
  open_ = false;
  if (!files_.close(file_)) return RunFailure{"cannot close history.dat"};
  return {};
}

}  // namespace bbneat

#include "history/history_reader.h"

#include "history/history_record.h"

namespace bbneat {

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

}  // namespace

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

Step HistoryReader::open() {
  constexpr std::string_view kName = "history.dat";
  PathText& path = held_.path;
  if (!files_.resolve(kName, kName, path)) return RunFailure{"cannot tell the current directory"};
  // Reading alone is asked for: a handle that could write is one that a
  // mistake elsewhere could write through.
  OpenResult result = files_.open(path, FileAccess::readOnly, /*createWhenMissing=*/true);
  if (result.status != OpenStatus::opened) {
    held_.identity = files_.identify(path);
    return RunFailure{"cannot open history.dat"};
  }
  held_.identity = files_.identity(result.handle);
  if (!result.regularFile) {
    // A pipe or device would give no length and could keep the run waiting.
    (void)files_.close(result.handle);
    return RunFailure{"history.dat is not a file"};
  }
  file_ = result.handle;
  open_ = true;
  return {};
}

OrFailure<DayFigures> HistoryReader::readLatestDay() {
  std::optional<FileSize> length = files_.length(file_);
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

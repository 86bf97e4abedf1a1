#include "history/history_reader.h"

#include <algorithm>

#include "history/history_record.h"
#include "main/run_failure.h"

namespace bbneat {

std::string FoldPath(std::string_view absolutePath) {
  std::string folded(absolutePath);
  std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
  });
  return folded;
}

void HistoryReader::open() {
  std::optional<std::string> path = files_.resolve("history.dat");
  if (!path) throw RunFailure("cannot tell the current directory");
  // A history that may only be read is still read: each refusal for lack of
  // permission falls back to an open that asks for less.
  OpenResult result;
  for (FileAccess access : {FileAccess::readWrite, FileAccess::writeOnly, FileAccess::readOnly}) {
    result = files_.open(*path, access);
    if (result.status != OpenStatus::accessDenied) break;
  }
  if (result.status != OpenStatus::opened) throw RunFailure("cannot open history.dat");
  file_ = std::move(result.file);
  held_ = HeldFile{FoldPath(*path), file_->identity()};
}

DayFigures HistoryReader::readLatestDay() {
  std::optional<std::uint64_t> length = file_->length();
  if (!length) throw RunFailure("cannot tell the length of history.dat");
  std::optional<std::int16_t> recordNumber = LatestRecordNumber(*length);
  if (!recordNumber) throw RunFailure("history.dat holds no day it can show");
  HistoryRecord record{};  // a record cut short by a shrinking file reads as zeros
  if (!file_->readAt(RecordOffset(*recordNumber), record)) {
    throw RunFailure("cannot read history.dat");
  }
  return DecodeDay(*recordNumber, record);
}

void HistoryReader::close() {
  std::unique_ptr<File> file = std::move(file_);
  if (!file->close()) throw RunFailure("cannot close history.dat");
}

}  // namespace bbneat

// Reads the latest day from the board's history file. The file is only ever
// read, and opened for reading alone; the one change the reader can make on
// disk is to create it, empty, when it is missing.
#pragma once

#include <optional>
#include <string_view>

#include "common/fixed_text.h"
#include "common/run_failure.h"
#include "common/day_figures.h"
#include "history/history_record.h"
#include "platform/file_system.h"

namespace bbneat {

class HistoryReader {
 public:
  explicit HistoryReader(FileSystem& files) : files_(files) {}

  // Opens history.dat in the current directory, creating it when missing
  // if asked. Anything but a plain file there (a pipe, a directory, a
  // device) fails. The file's identity is kept even when it cannot be
  // opened, so that the gate can keep the run's text out of it.
  Step open(bool createWhenMissing);
  // Finds history.dat's absolute path, before it is opened; open() fails as
  // this did, if it did.
  void locate();
  OrFailure<DayFigures> readLatestDay();
  // Releases the file; nothing is ever written to it.
  Step close();

  bool isOpen() const { return held_.handle.has_value(); }
  const KnownFile& heldFile() const { return held_.known; }
  // The history as the gate guards it: where it is, which file, its handle.
  const GuardedFile& guarded() const { return held_; }

 private:
  // A failure of the file system's, with its code.
  RunFailure failure(const FailureCause& cause);

  FileSystem& files_;
  bool located_ = false;
  SystemError locateError_ = 0;
  GuardedFile held_;
};

}  // namespace bbneat

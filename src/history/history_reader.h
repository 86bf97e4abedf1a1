// Reads the latest day from the board's history file. The file is only ever
// read, and opened for reading alone; the one change the reader can make on
// disk is to create it, empty, when it is missing.
#pragma once

#include <optional>
#include <string_view>

#include "common/fixed_text.h"
#include "common/run_failure.h"
#include "history/day_figures.h"
#include "history/history_record.h"
#include "platform/file_system.h"

namespace bbneat {

// What the history held when it was opened, read through its own handle:
// its first record, or all of a shorter file. A view of the history that
// shows another identity (an overlay, a FUSE mount) still shows these
// bytes, so they tell it where identity cannot.
struct HistoryBytes {
  bool taken = false;  // false when the history could not be read
  std::size_t firstLength = 0;
  HistoryRecord first{};
};

class HistoryReader {
 public:
  explicit HistoryReader(FileSystem& files) : files_(files) {}

  // Opens history.dat in the current directory, creating it when missing
  // if asked. Anything but a plain file there (a pipe, a directory, a
  // device) fails. The file's identity is kept even when it cannot be
  // opened, so that the console can keep its text out of it; its first
  // bytes are read at once.
  Step open(bool createWhenMissing);
  // Finds history.dat's absolute path, before it is opened; open() fails as
  // this did, if it did.
  void locate();
  // The file at that path now, for keeping the console's text out of it
  // before it is opened.
  const KnownFile& knownAtItsPath();
  OrFailure<DayFigures> readLatestDay();
  // Releases the file; nothing is ever written to it.
  Step close();

  bool isOpen() const { return open_; }
  const KnownFile& heldFile() const { return held_; }
  const HistoryBytes& bytesRead() const { return bytes_; }

 private:
  void takeFirstBytes();
  // A failure of the file system's, with its code.
  RunFailure failure(const FailureCause& cause);

  FileSystem& files_;
  FileHandle file_;
  bool open_ = false;
  bool located_ = false;
  SystemError locateError_ = 0;
  KnownFile held_;
  HistoryBytes bytes_;
};

}  // namespace bbneat

// Reads the latest day from the board's history file. The file is only ever
// read, and opened for reading alone; the one change the reader can make on
// disk is to create it, empty, when it is missing.
#pragma once

#include <optional>
#include <string_view>

#include "common/fixed_text.h"
#include "common/run_failure.h"
#include "history/day_figures.h"
#include "platform/file_system.h"

namespace bbneat {

// Where an open file lives, for telling whether another path reaches it.
struct HeldFile {
  PathText path;  // absolute, as the file system spells it
  std::optional<FileIdentity> identity;
};

class HistoryReader {
 public:
  explicit HistoryReader(FileSystem& files) : files_(files) {}

  // Opens history.dat in the current directory, creating it when missing
  // if asked. Anything but a plain file there (a pipe, a directory, a
  // device) fails. The file's identity is kept even when it cannot be
  // opened, so that the console can keep its text out of it.
  Step open(bool createWhenMissing);
  OrFailure<DayFigures> readLatestDay();
  // Releases the file; nothing is ever written to it.
  Step close();

  bool isOpen() const { return open_; }
  const HeldFile& heldFile() const { return held_; }

 private:
  // A failure of the file system's, with its code.
  RunFailure failure(const FailureCause& cause);

  FileSystem& files_;
  FileHandle file_;
  bool open_ = false;
  HeldFile held_;
};

}  // namespace bbneat

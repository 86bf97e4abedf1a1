// Reads the latest day from the board's history file. The file is only ever
// read; the one change it can make on disk is to create it, empty, when it is
// missing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "history/day_figures.h"
#include "platform/file_system.h"

namespace bbneat {

// Where an open file lives, for telling whether another path reaches it.
struct HeldFile {
  std::string foldedPath;  // absolute, ASCII letters in lower case
  std::optional<FileIdentity> identity;
};

// Absolute path with ASCII letters folded to lower case.
std::string FoldPath(std::string_view absolutePath);

class HistoryReader {
 public:
  explicit HistoryReader(FileSystem& files) : files_(files) {}

  // Opens history.dat in the current directory, creating it when missing.
  void open();
  DayFigures readLatestDay();
  // Releases the file; nothing is ever written to it.
  void close();

  bool isOpen() const { return file_ != nullptr; }
  const HeldFile& heldFile() const { return held_; }

 private:
  FileSystem& files_;
  std::unique_ptr<File> file_;
  HeldFile held_;
};

}  // namespace bbneat

// The statistics screen file as the run holds it: opened from the output
// path, its old contents discarded only once this run's bytes reach it.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/run_failure.h"
#include "history/history_reader.h"
#include "platform/file_system.h"
#include "screen/stats_screen.h"

namespace bbneat {

class ScreenFile final : public ByteOutput {
 public:
  ScreenFile(FileSystem& files, FileHandle file) : files_(&files), file_(file) {}

  // Writes the bytes as they come, each piece in one write: the screen is
  // handed over whole, so that a reader finds the old screen, an empty file
  // or the new screen, never part of one. A write the file system refuses
  // or stores short releases the file at once and fails the run.
  Step write(std::string_view bytes) override;
  // Cuts the file to the bytes of this run and releases it.
  Step close();
  bool isOpen() const { return open_; }

 private:
  Step discardOldContents();
  RunFailure releaseAndFail(const FailureCause& cause);

  FileSystem* files_;
  FileHandle file_;
  bool open_ = true;
  bool oldContentsDiscarded_ = false;
};

// Refuses an empty path, wildcards, control bytes and any spelling of the
// file the run holds open (the history), before anything on disk changes;
// and, once it is open, a file that turns out to be the history after all
// (its name swapped for a link between the check and the open). The path
// as resolved is left in `absolutePath`.
OrFailure<ScreenFile> OpenScreenFile(FileSystem& files, std::string_view outputPath,
                                     std::string_view typedPath, const HeldFile& historyFile,
                                     PathText& absolutePath);

Step CloseScreenFile(ScreenFile& screenFile);

}  // namespace bbneat

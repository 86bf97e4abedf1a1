// The statistics screen file as the run holds it: opened from the output
// path, its old contents discarded only once this run's bytes reach it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "common/run_failure.h"
#include "history/history_reader.h"
#include "platform/file_system.h"
#include "screen/stats_screen.h"

namespace bbneat {

class ScreenFile final : public ByteOutput {
 public:
  static constexpr std::size_t kBufferSize = 512;

  ScreenFile(FileSystem& files, FileHandle file) : files_(&files), file_(file) {}

  // Takes the bytes through the buffer. A write the file system refuses or
  // stores short releases the file at once and fails the run.
  Step write(std::string_view bytes) override;
  // Writes out what is held, cuts the file to the bytes of this run and
  // releases it.
  Step close();
  bool isOpen() const { return open_; }

 private:
  Step flush();
  Step discardOldContents();
  RunFailure releaseAndFail(std::string_view what);

  FileSystem* files_;
  FileHandle file_;
  bool open_ = true;
  std::array<char, kBufferSize> buffer_{};
  std::size_t buffered_ = 0;
  bool oldContentsDiscarded_ = false;
};

// Refuses an empty path, wildcards, control bytes and any spelling of the
// file the run holds open (the history), before anything on disk changes;
// and, once it is open, a file that turns out to be the history after all
// (its name swapped for a link between the check and the open).
OrFailure<ScreenFile> OpenScreenFile(FileSystem& files, std::string_view outputPath,
                                     const HeldFile& historyFile);

Step CloseScreenFile(ScreenFile& screenFile);

}  // namespace bbneat

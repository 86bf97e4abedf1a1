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
  // `history` is what the history held; it is looked at when the old
  // contents are about to be discarded, and must outlive the file's use.
  ScreenFile(FileSystem& files, FileHandle file, FileKind kind, const HistoryBytes& history)
      : files_(&files), file_(file), kind_(kind), history_(&history) {}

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
  Step tellFromHistory();
  // Releases the file at once, untouched since, and fails with the cause
  // and, if it said anything, the system's code.
  RunFailure release(const FailureCause& cause, bool systemSaid = true);

  FileSystem* files_;
  FileHandle file_;
  FileKind kind_;
  const HistoryBytes* history_;
  bool open_ = true;
  bool oldContentsDiscarded_ = false;
};

// The absolute path of the screen file named, into `absolutePath`; an empty
// path, wildcards and control bytes are refused first.
Step ResolveScreenPath(FileSystem& files, std::string_view outputPath, std::string_view typedPath,
                       PathText& absolutePath);

// Opens the screen file at the path ResolveScreenPath gave (`resolved`
// tells how that went), in `screen.path`. Refuses any spelling of the file
// the run holds open (the history) before anything on disk changes; once it
// is open, a file that turns out to be the history after all (its name
// swapped for a link between the check and the open), anything that cannot
// take a screen (a disk, a memory device), and a file that another run is
// rewriting past a few seconds. A file that holds the history's bytes,
// however the system shows it, is refused before it is cut. The identity of
// the file opened is left in `screen.identity`.
OrFailure<ScreenFile> OpenScreenFile(FileSystem& files, const Step& resolved,
                                     const KnownFile& historyFile, const HistoryBytes& historyBytes,
                                     KnownFile& screen);

Step CloseScreenFile(ScreenFile& screenFile);

}  // namespace bbneat

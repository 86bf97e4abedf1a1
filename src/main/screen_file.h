// The statistics screen file as the run holds it: opened from the output
// path, its old contents discarded only once it has passed the gate.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/run_failure.h"
#include "gate/gate.h"
#include "platform/file_system.h"
#include "screen/stats_screen.h"

namespace bbneat {

class ScreenFile final : public ByteOutput {
 public:
  // `screen` is the run's record of the file, whose handle is let go when
  // the file is; it and `gate` must outlive the file's use.
  ScreenFile(FileSystem& files, Gate& gate, GuardedFile& screen, FileKind kind)
      : files_(&files), gate_(&gate), screen_(&screen), file_(*screen.handle), kind_(kind) {}

  // Passes the gate and discards the old contents, ready for this run's
  // screen; done at the latest by the first write. The run asks for it
  // while the history is still open, so that the gate reads the history
  // through the history's own handle.
  Step prepareForScreen() { return discardOldContents(/*bytesFollow=*/true); }
  // Writes the bytes as they come, each piece in one write: the screen is
  // handed over whole, so that a reader finds the old screen, an empty file
  // or the new screen, never part of one. A write the file system refuses
  // or stores short releases the file at once and fails the run.
  Step write(std::string_view bytes) override;
  // Cuts the file to the bytes of this run and releases it. A file that
  // took no bytes and held none is released uncut.
  Step close();
  bool isOpen() const { return open_; }

 private:
  Step discardOldContents(bool bytesFollow);
  // Releases the file at once, untouched since, and fails with the cause
  // and, if it said anything, the system's code.
  RunFailure release(const FailureCause& cause, bool systemSaid = true);
  RunFailure release(const RunFailure& failure);
  void letGo();

  FileSystem* files_;
  Gate* gate_;
  GuardedFile* screen_;
  FileHandle file_;
  FileKind kind_;
  bool open_ = true;
  bool oldContentsDiscarded_ = false;
};

// The absolute path of the screen file named, into `absolutePath`; an empty
// path, wildcards and control bytes are refused first.
Step ResolveScreenPath(FileSystem& files, std::string_view outputPath, std::string_view typedPath,
                       PathText& absolutePath);

// Opens the screen file at the path ResolveScreenPath gave (`resolved`
// tells how that went), in `screen.known.path`, once the gate has let the
// path by, before anything on disk changes. Refuses anything that cannot
// take a screen (a disk, a memory device), and a file that another run is
// rewriting past a few seconds. The identity and handle of the file opened
// are left in `screen`.
OrFailure<ScreenFile> OpenScreenFile(FileSystem& files, Gate& gate, const Step& resolved,
                                     GuardedFile& screen);

Step CloseScreenFile(ScreenFile& screenFile);

}  // namespace bbneat

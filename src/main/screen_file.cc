#include "main/screen_file.h"

#include "common/ascii_text.h"

namespace bbneat {
namespace {

constexpr FailureKind kPath = FailureKind::outputPath;
constexpr FailureKind kScreen = FailureKind::screenFile;
constexpr FailureCause kNoPath{kPath, Subject::none, "no output path was given"};
constexpr FailureCause kNotAName{kPath, Subject::outputPath,
                                 "% holds a wildcard or a control character"};
constexpr FailureCause kCannotResolve{kPath, Subject::outputPath, "cannot resolve %"};
// No spelling of the name can be told from another: a missing one could
// be made beside the one that exists.
constexpr FailureCause kCannotLookUp{kScreen, Subject::outputPath, "cannot look up the names of %"};
constexpr FailureCause kCannotOpen{kScreen, Subject::screenFile, "cannot open % for writing"};
constexpr FailureCause kNotForAScreen{kScreen, Subject::screenFile,
                                      "% is a device that cannot take a screen"};
constexpr FailureCause kLockedByAnotherRun{kScreen, Subject::screenFile,
                                           "cannot lock % against another run"};
constexpr FailureCause kReleased{kScreen, Subject::screenFile, "% was released after a failed write"};
constexpr FailureCause kCannotEmpty{kScreen, Subject::screenFile, "cannot empty %"};
constexpr FailureCause kCannotWrite{kScreen, Subject::screenFile, "cannot write %"};
constexpr FailureCause kCannotClose{kScreen, Subject::screenFile, "cannot close %"};

}  // namespace

Step ScreenFile::write(std::string_view bytes) {
  if (!open_) return RunFailure{&kReleased};
  BBNEAT_TRY(discardOldContents(/*bytesFollow=*/true));
  if (!files_->write(file_, bytes)) return release(kCannotWrite);
  return {};
}

Step ScreenFile::close() {
  if (!open_) return RunFailure{&kReleased};
  BBNEAT_TRY(discardOldContents(/*bytesFollow=*/false));  // a run that wrote nothing still leaves it empty
  letGo();
  if (!files_->close(file_)) return RunFailure{&kCannotClose, files_->lastError()};
  return {};
}

Step ScreenFile::discardOldContents(bool bytesFollow) {
  if (oldContentsDiscarded_) return {};
  oldContentsDiscarded_ = true;
  // A device or pipe has no old contents, and its writes may wait: a
  // request to end the program must reach it then.
  if (kind_ != FileKind::regular) return {};
  OrFailure<TargetStart> admitted = gate_->admitScreenFile(file_, bytesFollow);
  if (!admitted) return release(admitted.failure());
  // An empty file is left as it is: it may be an empty history seen
  // through a view, whose time stamp the board goes by. One that is to
  // take bytes is cut all the same, in case a view's cache hid some.
  if (*admitted == TargetStart::empty && !bytesFollow) return {};
  // From the cut to the close the file holds less than a screen: a request
  // to end the program waits until it is whole again.
  files_->holdTerminationUntilClosed(file_);
  if (!files_->cutTo(file_, 0)) return release(kCannotEmpty);
  return {};
}

void ScreenFile::letGo() {
  open_ = false;
  screen_->handle.reset();
}

RunFailure ScreenFile::release(const RunFailure& failure) {
  letGo();
  (void)files_->close(file_);  // the failure says all; the close can only add to it
  return failure;
}

RunFailure ScreenFile::release(const FailureCause& cause, bool systemSaid) {
  return release(RunFailure{&cause, systemSaid ? files_->lastError() : 0});
}

namespace {

bool IsAcceptableName(std::string_view path) {
  for (char c : path) {
    if (c == '*' || c == '?' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

// Reading as well as writing, to tell the file from the history by its
// bytes; a file that may only be written is opened so, and told by them
// only if it is too short to hold them.
OpenResult OpenForRewrite(FileSystem& files, const PathText& absolutePath) {
  OpenResult result = files.open(absolutePath, FileAccess::readWrite, /*createWhenMissing=*/true);
  if (result.status != OpenStatus::accessDenied) return result;
  return files.open(absolutePath, FileAccess::writeOnly, /*createWhenMissing=*/true);
}

}  // namespace

Step ResolveScreenPath(FileSystem& files, std::string_view outputPath, std::string_view typedPath,
                       PathText& absolutePath) {
  if (outputPath.empty()) return RunFailure{&kNoPath};
  if (!IsAcceptableName(outputPath)) return RunFailure{&kNotAName};
  // Blanks end no name.
  switch (files.resolve(WithoutTrailingBlanks(outputPath), WithoutTrailingBlanks(typedPath),
                        absolutePath)) {
    case ResolveStatus::resolved: return {};
    case ResolveStatus::refused: return RunFailure{&kCannotResolve, files.lastError()};
    case ResolveStatus::lookUpFailed: return RunFailure{&kCannotLookUp, files.lastError()};
  }
  return RunFailure{&kCannotResolve};
}

OrFailure<ScreenFile> OpenScreenFile(FileSystem& files, Gate& gate, const Step& resolved,
                                     GuardedFile& screen) {
  BBNEAT_TRY(resolved);
  PathText& path = screen.known.path;
  BBNEAT_TRY(gate.admitScreenPath(path));
  OpenResult result = OpenForRewrite(files, path);
  if (result.status != OpenStatus::opened) {
    return RunFailure{&kCannotOpen, files.lastError()};
  }
  // What counts from here is the file that was opened, whatever the name
  // reaches by now: the gate asks of it again before its first byte.
  std::optional<FileIdentity> opened = files.identityOfHandle(result.handle);
  screen.known.identity = opened;
  RunFailure refused{};
  if (result.kind == FileKind::other) {
    refused.cause = &kNotForAScreen;
  } else if (result.kind == FileKind::regular && !files.lockForRewrite(result.handle)) {
    refused = RunFailure{&kLockedByAnotherRun, files.lastError()};
  }
  if (refused.cause != nullptr) {
    (void)files.close(result.handle);  // nothing was written: the refusal says all
    return refused;
  }
  screen.handle = result.handle;
  screen.madeByRun = result.created;
  return ScreenFile(files, gate, screen, result.kind);
}

Step CloseScreenFile(ScreenFile& screenFile) { return screenFile.close(); }

}  // namespace bbneat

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
constexpr FailureCause kIsTheHistory{kPath, Subject::screenFile, "% is the history file"};
constexpr FailureCause kCannotOpen{kScreen, Subject::screenFile, "cannot open % for writing"};
constexpr FailureCause kReleased{kScreen, Subject::screenFile, "% was released after a failed write"};
constexpr FailureCause kCannotEmpty{kScreen, Subject::screenFile, "cannot empty %"};
constexpr FailureCause kCannotWrite{kScreen, Subject::screenFile, "cannot write %"};
constexpr FailureCause kCannotClose{kScreen, Subject::screenFile, "cannot close %"};

}  // namespace

Step ScreenFile::write(std::string_view bytes) {
  if (!open_) return RunFailure{&kReleased};
  BBNEAT_TRY(discardOldContents());
  if (!files_->write(file_, bytes)) return releaseAndFail(kCannotWrite);
  return {};
}

Step ScreenFile::close() {
  if (!open_) return RunFailure{&kReleased};
  BBNEAT_TRY(discardOldContents());  // a run that wrote nothing still leaves the file empty
  open_ = false;
  if (!files_->close(file_)) return RunFailure{&kCannotClose, files_->lastError()};
  return {};
}

Step ScreenFile::discardOldContents() {
  if (oldContentsDiscarded_) return {};
  // From the cut to the close the file holds less than a screen: a request
  // to end the program waits until it is whole again.
  files_->holdTerminationUntilClosed(file_);
  if (!files_->cutTo(file_, 0)) return releaseAndFail(kCannotEmpty);
  oldContentsDiscarded_ = true;
  return {};
}

RunFailure ScreenFile::releaseAndFail(const FailureCause& cause) {
  RunFailure failure{&cause, files_->lastError()};
  open_ = false;
  (void)files_->close(file_);  // the write has failed already; the close can only add to it
  return failure;
}

namespace {

bool IsAcceptableName(std::string_view path) {
  for (char c : path) {
    if (c == '*' || c == '?' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

bool Same(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
  return a && b && SameFile(*a, *b);
}

bool NamesHeldFile(FileSystem& files, const PathText& absolutePath, const HeldFile& held) {
  if (SameIgnoringCase(absolutePath, held.path)) return true;
  // Links reach the same file under another name; only its identity shows it.
  return Same(files.identify(absolutePath), held.identity);
}

}  // namespace

OrFailure<ScreenFile> OpenScreenFile(FileSystem& files, std::string_view outputPath,
                                     std::string_view typedPath, const HeldFile& historyFile,
                                     PathText& absolutePath) {
  if (outputPath.empty()) return RunFailure{&kNoPath};
  if (!IsAcceptableName(outputPath)) return RunFailure{&kNotAName};
  // Blanks end no name.
  if (!files.resolve(WithoutTrailingBlanks(outputPath), WithoutTrailingBlanks(typedPath),
                     absolutePath)) {
    return RunFailure{&kCannotResolve, files.lastError()};
  }
  if (NamesHeldFile(files, absolutePath, historyFile)) return RunFailure{&kIsTheHistory};
  OpenResult result = files.open(absolutePath, FileAccess::writeOnly, /*createWhenMissing=*/true);
  if (result.status != OpenStatus::opened) {
    return RunFailure{&kCannotOpen, files.lastError()};
  }
  // The name may have been changed to reach the history after it was
  // checked; what counts is the file that was opened.
  if (Same(files.identity(result.handle), historyFile.identity)) {
    (void)files.close(result.handle);
    return RunFailure{&kIsTheHistory};
  }
  return ScreenFile(files, result.handle);
}

Step CloseScreenFile(ScreenFile& screenFile) { return screenFile.close(); }

}  // namespace bbneat

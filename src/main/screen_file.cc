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
constexpr FailureCause kNotForAScreen{kScreen, Subject::screenFile,
                                      "% is a device that cannot take a screen"};
constexpr FailureCause kLockedByAnotherRun{kScreen, Subject::screenFile,
                                           "cannot lock % against another run"};
constexpr FailureCause kHoldsTheHistory{kPath, Subject::screenFile,
                                        "% holds the history (a view or a copy of it)"};
constexpr FailureCause kCannotTell{kScreen, Subject::screenFile,
                                   "cannot read % to tell it from the history"};
constexpr FailureCause kReleased{kScreen, Subject::screenFile, "% was released after a failed write"};
constexpr FailureCause kCannotEmpty{kScreen, Subject::screenFile, "cannot empty %"};
constexpr FailureCause kCannotWrite{kScreen, Subject::screenFile, "cannot write %"};
constexpr FailureCause kCannotClose{kScreen, Subject::screenFile, "cannot close %"};

}  // namespace

Step ScreenFile::write(std::string_view bytes) {
  if (!open_) return RunFailure{&kReleased};
  BBNEAT_TRY(discardOldContents());
  if (!files_->write(file_, bytes)) return release(kCannotWrite);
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
  oldContentsDiscarded_ = true;
  // A device or pipe has no old contents, and its writes may wait: a
  // request to end the program must reach it then.
  if (kind_ != FileKind::regular) return {};
  BBNEAT_TRY(tellFromHistory());
  // From the cut to the close the file holds less than a screen: a request
  // to end the program waits until it is whole again.
  files_->holdTerminationUntilClosed(file_);
  if (!files_->cutTo(file_, 0)) return release(kCannotEmpty);
  return {};
}

// Identity fails to tell a view of the history that numbers its files
// anew (a union or overlay mount, a FUSE file system); the bytes do not. A
// file that begins with the history's first record (or with all of a
// shorter history) is taken for the history: that holds while the board
// adds a day during the run, and a byte-identical copy is refused as well.
// A file too short to hold them needs no read, so a new or short screen
// file (one that may only be written, too) is told without one.
Step ScreenFile::tellFromHistory() {
  const HistoryBytes& history = *history_;
  std::size_t count = history.firstLength;
  if (!history.taken) return release(kCannotTell, /*systemSaid=*/false);
  std::optional<FileSize> length = files_->length(file_);
  if (!length) return release(kCannotTell);
  if (count == 0 || *length < count) return {};
  HistoryRecord held;
  std::optional<std::size_t> got = files_->readAt(file_, 0, std::span(held).first(count));
  if (!got) return release(kCannotTell);
  bool same = *got == count;
  for (std::size_t i = 0; same && i < count; ++i) same = held[i] == history.first[i];
  if (same) return release(kHoldsTheHistory, /*systemSaid=*/false);
  return {};
}

RunFailure ScreenFile::release(const FailureCause& cause, bool systemSaid) {
  RunFailure failure{&cause, systemSaid ? files_->lastError() : 0};
  open_ = false;
  (void)files_->close(file_);  // the failure says all; the close can only add to it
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

bool NamesHeldFile(FileSystem& files, const PathText& absolutePath, const KnownFile& held) {
  if (SameIgnoringCase(absolutePath, held.path)) return true;
  // Links reach the same file under another name; only its identity shows it.
  return Same(files.identityOfPath(absolutePath), held.identity);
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
  if (!files.resolve(WithoutTrailingBlanks(outputPath), WithoutTrailingBlanks(typedPath),
                     absolutePath)) {
    return RunFailure{&kCannotResolve, files.lastError()};
  }
  return {};
}

OrFailure<ScreenFile> OpenScreenFile(FileSystem& files, const Step& resolved,
                                     const KnownFile& historyFile, const HistoryBytes& historyBytes,
                                     KnownFile& screen) {
  BBNEAT_TRY(resolved);
  if (NamesHeldFile(files, screen.path, historyFile)) return RunFailure{&kIsTheHistory};
  OpenResult result = OpenForRewrite(files, screen.path);
  if (result.status != OpenStatus::opened) {
    return RunFailure{&kCannotOpen, files.lastError()};
  }
  // The name may have been changed to reach the history after it was
  // checked; what counts is the file that was opened.
  std::optional<FileIdentity> opened = files.identityOfHandle(result.handle);
  screen.identity = opened;
  RunFailure refused{};
  if (Same(opened, historyFile.identity)) {
    refused.cause = &kIsTheHistory;
  } else if (result.kind == FileKind::other) {
    refused.cause = &kNotForAScreen;
  } else if (result.kind == FileKind::regular && !files.lockForRewrite(result.handle)) {
    refused = RunFailure{&kLockedByAnotherRun, files.lastError()};
  }
  if (refused.cause != nullptr) {
    (void)files.close(result.handle);  // nothing was written: the refusal says all
    return refused;
  }
  return ScreenFile(files, result.handle, result.kind, historyBytes);
}

Step CloseScreenFile(ScreenFile& screenFile) { return screenFile.close(); }

}  // namespace bbneat

#include "main/screen_file.h"

#include <algorithm>

namespace bbneat {

Step ScreenFile::write(std::string_view bytes) {
  if (!open_) return RunFailure{"the screen file was released after a failed write"};
  BBNEAT_TRY(discardOldContents());
  if (!files_->write(file_, bytes)) return releaseAndFail("cannot write the screen file");
  return {};
}

Step ScreenFile::close() {
  if (!open_) return RunFailure{"the screen file was released after a failed write"};
  BBNEAT_TRY(discardOldContents());  // a run that wrote nothing still leaves the file empty
  open_ = false;
  if (!files_->close(file_)) return RunFailure{"cannot close the screen file"};
  return {};
}

Step ScreenFile::discardOldContents() {
  if (oldContentsDiscarded_) return {};
  // From the cut to the close the file holds less than a screen: a request
  // to end the program waits until it is whole again.
  files_->holdTerminationUntilClosed(file_);
  if (!files_->cutTo(file_, 0)) return releaseAndFail("cannot empty the screen file");
  oldContentsDiscarded_ = true;
  return {};
}

RunFailure ScreenFile::releaseAndFail(std::string_view what) {
  open_ = false;
  (void)files_->close(file_);  // the write has failed already; the close can only add to it
  return RunFailure{what};
}

namespace {

bool IsAcceptableName(std::string_view path) {
  return std::none_of(path.begin(), path.end(), [](char c) {
    return c == '*' || c == '?' || static_cast<unsigned char>(c) < 0x20;
  });
}

bool Same(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
  return a && b && SameFile(*a, *b);
}

bool NamesHeldFile(FileSystem& files, const PathText& absolutePath, const HeldFile& held) {
  if (SamePathIgnoringCase(absolutePath, held.path)) return true;
  // Links reach the same file under another name; only its identity shows it.
  return Same(files.identify(absolutePath), held.identity);
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);  // npos + 1 is 0
}

}  // namespace

OrFailure<ScreenFile> OpenScreenFile(FileSystem& files, std::string_view outputPath,
                                     std::string_view typedPath, const HeldFile& historyFile,
                                     PathText& absolutePath) {
  if (outputPath.empty()) return RunFailure{"no output path"};
  if (!IsAcceptableName(outputPath)) return RunFailure{"the output path is not a file name"};
  // Blanks end no name.
  if (!files.resolve(WithoutTrailingBlanks(outputPath), WithoutTrailingBlanks(typedPath),
                     absolutePath)) {
    return RunFailure{"cannot resolve the output path"};
  }
  if (NamesHeldFile(files, absolutePath, historyFile)) {
    return RunFailure{"the output path names the history file"};
  }
  OpenResult result = files.open(absolutePath, FileAccess::writeOnly, /*createWhenMissing=*/true);
  if (result.status != OpenStatus::opened) return RunFailure{"cannot open the screen file"};
  // The name may have been changed to reach the history after it was
  // checked; what counts is the file that was opened.
  if (Same(files.identity(result.handle), historyFile.identity)) {
    (void)files.close(result.handle);
    return RunFailure{"the output path names the history file"};
  }
  return ScreenFile(files, result.handle);
}

Step CloseScreenFile(ScreenFile& screenFile) { return screenFile.close(); }

}  // namespace bbneat

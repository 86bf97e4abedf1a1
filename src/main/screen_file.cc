#include "main/screen_file.h"

#include <algorithm>

namespace bbneat {

Step ScreenFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (buffered_ == kBufferSize) BBNEAT_TRY(flush());
    std::size_t taken = std::min(kBufferSize - buffered_, bytes.size());
    std::copy_n(bytes.begin(), taken, buffer_.begin() + buffered_);
    buffered_ += taken;
    bytes.remove_prefix(taken);
  }
  return {};
}

Step ScreenFile::close() {
  BBNEAT_TRY(flush());
  BBNEAT_TRY(discardOldContents());  // a run that wrote nothing still leaves the file empty
  open_ = false;
  if (!files_->close(file_)) return RunFailure{"cannot close the screen file"};
  return {};
}

Step ScreenFile::flush() {
  if (buffered_ == 0) return {};
  BBNEAT_TRY(discardOldContents());
  if (!files_->write(file_, std::string_view(buffer_.data(), buffered_))) {
    return releaseAndFail("cannot write the screen file");
  }
  buffered_ = 0;
  return {};
}

Step ScreenFile::discardOldContents() {
  if (oldContentsDiscarded_) return {};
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

bool SameFile(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
  return a && b && *a == *b;
}

bool NamesHeldFile(FileSystem& files, std::string_view absolutePath, const HeldFile& held) {
  if (FoldPath(absolutePath) == held.foldedPath) return true;
  // Links reach the same file under another name; only its identity shows it.
  return SameFile(files.identify(absolutePath), held.identity);
}

}  // namespace

OrFailure<ScreenFile> OpenScreenFile(FileSystem& files, std::string_view outputPath,
                                     const HeldFile& historyFile) {
  if (outputPath.empty()) return RunFailure{"no output path"};
  if (!IsAcceptableName(outputPath)) return RunFailure{"the output path is not a file name"};
  std::string_view name = outputPath;
  name.remove_suffix(name.size() - (name.find_last_not_of(' ') + 1));  // blanks end no name
  PathText absolutePath;
  if (!files.resolve(name, absolutePath)) return RunFailure{"cannot resolve the output path"};
  if (NamesHeldFile(files, absolutePath, historyFile)) {
    return RunFailure{"the output path names the history file"};
  }
  OpenResult result = files.open(absolutePath, FileAccess::writeOnly);
  if (result.status != OpenStatus::opened) return RunFailure{"cannot open the screen file"};
  // The name may have been changed to reach the history after it was
  // checked; what counts is the file that was opened.
  if (SameFile(files.identity(result.handle), historyFile.identity)) {
    (void)files.close(result.handle);
    return RunFailure{"the output path names the history file"};
  }
  return ScreenFile(files, result.handle);
}

Step CloseScreenFile(ScreenFile& screenFile) { return screenFile.close(); }

}  // namespace bbneat

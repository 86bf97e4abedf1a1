#include "main/screen_file.h"

#include <algorithm>

#include "main/run_failure.h"

namespace bbneat {

ScreenFile::ScreenFile(std::unique_ptr<File> file) : file_(std::move(file)) {
  buffer_.reserve(kBufferSize);
}

void ScreenFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (buffer_.size() == kBufferSize) flush();
    std::size_t taken = std::min(kBufferSize - buffer_.size(), bytes.size());
    buffer_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
  }
}

void ScreenFile::close() {
  flush();
  discardOldContents();  // a run that wrote nothing still leaves the file empty
  std::unique_ptr<File> file = std::move(file_);
  if (!file->close()) throw RunFailure("cannot close the screen file");
}

void ScreenFile::flush() {
  if (buffer_.empty()) return;
  discardOldContents();
  if (!file_->write(buffer_)) releaseAndFail("cannot write the screen file");
  buffer_.clear();
}

void ScreenFile::discardOldContents() {
  if (oldContentsDiscarded_) return;
  if (!file_->cutTo(0)) releaseAndFail("cannot empty the screen file");
  oldContentsDiscarded_ = true;
}

void ScreenFile::releaseAndFail(const char* what) {
  file_.reset();
  throw RunFailure(what);
}

namespace {

bool IsAcceptableName(std::string_view path) {
  return std::none_of(path.begin(), path.end(), [](char c) {
    return c == '*' || c == '?' || static_cast<unsigned char>(c) < 0x20;
  });
}

bool NamesHeldFile(FileSystem& files, const std::string& absolutePath, const HeldFile& held) {
  if (FoldPath(absolutePath) == held.foldedPath) return true;
  // Links reach the same file under another name; only its identity shows it.
  std::optional<FileIdentity> identity = files.identify(absolutePath);
  return identity && held.identity && *identity == *held.identity;
}

}  // namespace

ScreenFile OpenScreenFile(FileSystem& files, const std::string& outputPath,
                          const HeldFile& historyFile) {
  if (outputPath.empty()) throw RunFailure("no output path");
  if (!IsAcceptableName(outputPath)) throw RunFailure("the output path is not a file name");
  std::string_view name = outputPath;
  name.remove_suffix(name.size() - (name.find_last_not_of(' ') + 1));  // blanks end no name
  std::optional<std::string> absolutePath = files.resolve(name);
  if (!absolutePath) throw RunFailure("cannot tell the current directory");
  if (NamesHeldFile(files, *absolutePath, historyFile)) {
    throw RunFailure("the output path names the history file");
  }
  OpenResult result = files.open(*absolutePath, FileAccess::writeOnly);
  if (result.status != OpenStatus::opened) throw RunFailure("cannot open the screen file");
  return ScreenFile(std::move(result.file));
}

void CloseScreenFile(ScreenFile& screenFile) { screenFile.close(); }

}  // namespace bbneat

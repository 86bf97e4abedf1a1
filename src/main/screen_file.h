// The statistics screen file as the run holds it: opened from the output
// path, its old contents discarded only once this run's bytes reach it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "history/history_reader.h"
#include "platform/file_system.h"
#include "screen/stats_screen.h"

namespace bbneat {

class ScreenFile final : public ByteOutput {
 public:
  static constexpr std::size_t kBufferSize = 512;

  explicit ScreenFile(std::unique_ptr<File> file);

  // Takes the bytes through the buffer. A write the file system refuses or
  // stores short releases the file at once and fails the run.
  void write(std::string_view bytes) override;
  // Writes out what is held, cuts the file to the bytes of this run and
  // releases it.
  void close();
  bool isOpen() const { return file_ != nullptr; }

 private:
  void flush();
  void discardOldContents();
  [[noreturn]] void releaseAndFail(const char* what);

  std::unique_ptr<File> file_;
  std::string buffer_;
  bool oldContentsDiscarded_ = false;
};

// Refuses an empty path, wildcards, control bytes and any spelling of the
// file the run holds open (the history), before anything on disk changes.
ScreenFile OpenScreenFile(FileSystem& files, const std::string& outputPath,
                          const HeldFile& historyFile);

void CloseScreenFile(ScreenFile& screenFile);

}  // namespace bbneat

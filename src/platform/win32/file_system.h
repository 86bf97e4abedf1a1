// Files on Windows, through the wide-character API so that names outside the
// ANSI code page work. Windows matches names without regard to letter case
// itself, so the spelling a path was typed in is not needed.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/file_system.h"

namespace bbneat {

class Win32FileSystem final : public FileSystem {
 public:
  SystemError lastError() override { return lastError_; }
  void describe(SystemError error, SystemWords& into) override;

  ResolveStatus resolve(std::string_view path, std::string_view typedSpelling,
                        PathText& absolutePath) override;
  std::optional<FileIdentity> identityOfPath(const PathText& absolutePath) override;
  OpenResult open(const PathText& absolutePath, FileAccess access,
                  bool createWhenMissing) override;
  bool lockForRewrite(FileHandle file) override;

  std::optional<FileIdentity> identityOfHandle(FileHandle file) override;
  bool pathOfHandle(FileHandle file, PathText& path) override;
  std::optional<FileSize> length(FileHandle file) override;
  std::optional<std::size_t> readAt(FileHandle file, FileSize offset,
                                    std::span<std::uint8_t> into) override;
  StartOfPath readStartOf(const PathText& absolutePath, std::span<std::uint8_t> into) override;
  void holdTerminationUntilClosed(FileHandle file) override;
  bool write(FileHandle file, std::string_view bytes) override;
  bool cutTo(FileHandle file, FileSize length) override;
  bool close(FileHandle file) override;

 private:
  // Keeps the error of a call that failed, and gives false.
  bool failed(unsigned long error);

  SystemError lastError_ = 0;
  std::optional<FileHandle> held_;  // the file whose rewrite holds the end of the program
};

// The console's handler that holds the end of the program (its console
// closed, a logoff, a shutdown) until the screen file being rewritten is
// closed, or for as long as Windows waits. Named here for the test that
// calls it as Windows does.
BOOL WINAPI HoldEndingUntilClosed(DWORD event);

}  // namespace bbneat

// An in-memory console and file system for tests: every call is recorded,
// and any open, read, write or close can be made to fail.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace bbneat::testing {

class FakeFileSystem;

// Records the console as text: "{clear}", "{colour N}" and the bytes written.
// A standard stream can be made a file of the fake file system: its text
// is then appended to that file as well, as a shell's ">>" would have it.
class FakeConsole final : public Console {
 public:
  bool clear() override;
  bool setForeground(int paletteIndex) override;
  bool write(std::string_view bytes) override;
  bool flush() override;
  std::size_t columnsOf(std::string_view text) override { return text.size(); }
  std::optional<int> cursorColumn() override { return reportedColumn; }
  std::optional<std::size_t> longestLine() override { return lineLimit; }
  void reportEscapedFailure(std::string_view line) override;
  std::optional<FileHandle> fileOf(StandardStream stream) override;

  // Standard output or error as the file at the path, opened for writing
  // alone (or for reading and writing) on `fs`.
  void sendTo(StandardStream stream, FakeFileSystem& fs, const std::string& path,
              FileAccess access = FileAccess::writeOnly);

  std::string transcript;
  std::string escapedFailures;  // one line each, ended with "\n"
  int flushes = 0;
  // Each time the run asked which file a stream is, and when: the
  // transcript's length and the escaped lines' at the time.
  struct Asked {
    StandardStream stream;
    std::size_t transcriptLength;
    std::size_t escapedLength;
  };
  std::vector<Asked> asked;
  bool refuseWrites = false;
  bool refuseClear = false;
  std::optional<int> reportedColumn;
  std::optional<std::size_t> lineLimit;

 private:
  void append(StandardStream stream, std::string_view bytes);
  FakeFileSystem* fs_ = nullptr;
  std::optional<FileHandle> output_;
  std::optional<FileHandle> error_;
};

struct FakeFileData {
  std::string bytes;
  bool readOnly = false;
  FileKind kind = FileKind::regular;  // anything else has no length to cut
  FileIdentity identity;
  int openHandles = 0;
};

class FakeFileSystem final : public FileSystem {
 public:
  FakeFileSystem();

  SystemError lastError() override { return lastError_; }
  // "system error N".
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

  // Set-up.
  std::shared_ptr<FakeFileData> addFile(const std::string& absolutePath, std::string bytes,
                                        bool readOnly = false);
  void addLink(const std::string& absolutePath, const std::string& target);
  // Another way to the same file that shows an identity of its own, as a
  // union mount or a FUSE file system does.
  void addView(const std::string& absolutePath, const std::string& target, FileIdentity shown);
  // Bytes appended through an open handle, as a shell's ">>" appends.
  void append(FileHandle file, std::string_view bytes);
  void addDirectory(const std::string& absolutePath) { directories.insert(absolutePath); }

  // Inspection.
  bool exists(const std::string& absolutePath) const { return files.count(absolutePath) != 0; }
  const std::string& bytesOf(const std::string& absolutePath) const;
  int openHandles() const { return static_cast<int>(open_.size()); }

  std::string currentDirectory = "/data";
  std::map<std::string, std::shared_ptr<FakeFileData>> files;
  std::set<std::string> directories = {"/", "/data"};
  // "open PATH ACCESS", "create PATH", "hold PATH", "write PATH N", ...
  std::vector<std::string> log;

  // Failure injection. Each refusal reports this code as the system's.
  SystemError errorCode = 42;
  std::map<std::string, std::set<FileAccess>> deniedAccess;
  std::set<std::string> refusedPaths;
  std::optional<std::size_t> diskRoom;  // bytes the disk can still store
  bool failLength = false;
  std::optional<std::uint64_t> reportedLength;  // a file that shrinks after its length is taken
  bool failRead = false;
  bool failCut = false;
  std::set<std::string> failingCloses;  // paths whose close reports an error
  std::set<std::string> lockedPaths;     // another run holds their rewrite lock
  bool failResolve = false;
  // Directories that cannot be searched for a name's spelling (for want of
  // memory, say): a path through them resolves as a failed look-up.
  std::set<std::string> failingLookUps;
  // The system tells no path of an open handle (as DOS, or Linux without
  // /proc).
  bool pathsOfHandlesUnknown = false;
  // The path the system tells of a handle opened at the key, where it is
  // another (a link followed, a view that names the file it shows).
  std::map<std::string, std::string> pathsShown;
  // Paths through which the file reads as empty, whatever it holds: a
  // view whose cache has not seen the bytes yet.
  std::set<std::string> readsEmpty;
  // Runs when a file is locked for its rewrite, as the board could while
  // the run waits for the lock.
  std::function<void(const std::string& absolutePath)> whileLocking;
  // Runs just before each open, as another program could between a check of
  // a name and its open.
  std::function<void(const std::string& absolutePath)> beforeOpen;

 private:
  struct OpenFile {
    std::string path;
    std::shared_ptr<FakeFileData> data;
    FileAccess access = FileAccess::readOnly;
    std::size_t position = 0;
  };
  FileIdentity identityShownAt(const std::string& path, const FakeFileData& data) const;
  bool mayOpen(const std::string& path, FileAccess access) const;
  std::size_t copyOut(const std::string& path, const FakeFileData& data, FileSize offset,
                      std::span<std::uint8_t> into) const;
  std::map<std::string, FileIdentity> viewIdentities_;
  OpenFile& openFile(FileHandle file) { return open_.at(file.value); }

  bool failed() {
    lastError_ = errorCode;
    return false;
  }

  SystemError lastError_ = 0;
  std::uint64_t nextIndex_ = 1;
  std::intptr_t nextHandle_ = 3;
  std::map<std::intptr_t, OpenFile> open_;
};

}  // namespace bbneat::testing

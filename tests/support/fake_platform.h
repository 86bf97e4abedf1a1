// An in-memory console and file system for tests: every call is recorded,
// and any open, read, write or close can be made to fail.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"

namespace bbneat::testing {

// Records the console as text: "{clear}", "{colour N}" and the bytes written.
class FakeConsole final : public Console {
 public:
  bool clear() override;
  bool setForeground(int paletteIndex) override;
  bool write(std::string_view bytes) override;
  std::optional<int> cursorColumn() override { return reportedColumn; }

  std::string transcript;
  bool refuseWrites = false;
  std::optional<int> reportedColumn;
};

struct FakeFileData {
  std::string bytes;
  bool readOnly = false;
  bool device = false;  // no length to cut
  FileIdentity identity;
  int openHandles = 0;
};

class FakeFileSystem final : public FileSystem {
 public:
  FakeFileSystem();

  std::optional<std::string> resolve(std::string_view path) override;
  std::optional<FileIdentity> identify(const std::string& absolutePath) override;
  OpenResult open(const std::string& absolutePath, FileAccess access) override;

  // Set-up.
  std::shared_ptr<FakeFileData> addFile(const std::string& absolutePath, std::string bytes,
                                        bool readOnly = false);
  void addLink(const std::string& absolutePath, const std::string& target);
  void addDirectory(const std::string& absolutePath) { directories.insert(absolutePath); }

  // Inspection.
  bool exists(const std::string& absolutePath) const { return files.count(absolutePath) != 0; }
  const std::string& bytesOf(const std::string& absolutePath) const;
  int openHandles() const;

  std::string currentDirectory = "/data";
  std::map<std::string, std::shared_ptr<FakeFileData>> files;
  std::set<std::string> directories = {"/", "/data"};
  std::vector<std::string> log;  // "open PATH ACCESS", "create PATH", "write PATH N", ...

  // Failure injection.
  std::map<std::string, std::set<FileAccess>> deniedAccess;
  std::set<std::string> refusedPaths;
  std::optional<std::size_t> diskRoom;  // bytes the disk can still store
  bool failLength = false;
  std::optional<std::uint64_t> reportedLength;  // a file that shrinks after its length is taken
  bool failRead = false;
  bool failCut = false;
  std::set<std::string> failingCloses;  // paths whose close reports an error
  bool failResolve = false;

 private:
  std::uint64_t nextIndex_ = 1;
};

}  // namespace bbneat::testing

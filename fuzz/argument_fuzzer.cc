// Fuzzes taking the command line and turning it into the screen file's
// path on the real file system: separators, "." and "..", letter case,
// blanks and bytes from 0x80 up. The input is the raw command-line text.
//
// The run happens in a board made for the purpose in a temporary directory:
// a data directory holding history.dat, a hard link and a symbolic link to
// it, a link to the data directory itself, and directories whose names
// differ only in letter case or hold bytes from 0x80 up. The file system
// resolves and identifies paths for real but never opens one: each open is
// recorded and refused, so no input can create or change a file anywhere.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/ascii_text.h"
#include "common/run_failure.h"
#include "fuzz_check.h"
#include "history/history_reader.h"
#include "main/argument.h"
#include "gate/gate.h"
#include "main/screen_file.h"
#include "platform/posix/file_system.h"

namespace bbneat::fuzz {
namespace {

// Hands resolving and identifying on to the real file system; records each
// open and refuses it, so no handle ever reaches the run.
class RecordingFileSystem final : public FileSystem {
 public:
  explicit RecordingFileSystem(FileSystem& real) : real_(real) {}
  SystemError lastError() override { return real_.lastError(); }
  void describe(SystemError error, SystemWords& into) override { real_.describe(error, into); }
  ResolveStatus resolve(std::string_view path, std::string_view typedSpelling,
                        PathText& absolutePath) override {
    return real_.resolve(path, typedSpelling, absolutePath);
  }
  std::optional<FileIdentity> identityOfPath(const PathText& absolutePath) override {
    return real_.identityOfPath(absolutePath);
  }
  OpenResult open(const PathText& absolutePath, FileAccess access, bool) override {
    opened.emplace_back(absolutePath.view());
    Require(access != FileAccess::readOnly, "the screen file is opened for writing");
    return {OpenStatus::refused, {}, FileKind::other};
  }
  bool lockForRewrite(FileHandle) override { return UsedHandle(), false; }

  // Every open is refused, so the run holds no handle of this file
  // system's to use; the gate asks after the history, which the real one
  // holds open.
  std::optional<FileIdentity> identityOfHandle(FileHandle file) override {
    return real_.identityOfHandle(file);
  }
  bool pathOfHandle(FileHandle, PathText&) override { return UsedHandle(), false; }
  std::optional<FileSize> length(FileHandle) override { return UsedHandle(), std::nullopt; }
  std::optional<std::size_t> readAt(FileHandle, FileSize, std::span<std::uint8_t>) override {
    return UsedHandle(), std::nullopt;
  }
  StartOfPath readStartOf(const PathText& absolutePath, std::span<std::uint8_t> into) override {
    return real_.readStartOf(absolutePath, into);
  }
  void holdTerminationUntilClosed(FileHandle) override { UsedHandle(); }
  bool write(FileHandle, std::string_view) override { return UsedHandle(), false; }
  bool cutTo(FileHandle, FileSize) override { return UsedHandle(), false; }
  bool close(FileHandle) override { return UsedHandle(), false; }

  std::vector<std::string> opened;

 private:
  static void UsedHandle() { Require(false, "no handle is used after its open was refused"); }

  FileSystem& real_;
};

struct Board {
  std::filesystem::path root;
  WakeTimer wake;
  PosixFileSystem files{wake};
  std::unique_ptr<HistoryReader> history;
  std::string currentDirectory;
  FileIdentity historyIdentity;
};

Board* board = nullptr;

void RemoveBoard() {
  std::error_code ignored;
  std::filesystem::remove_all(board->root, ignored);
}

void MakeBoard() {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "bbneat-fuzz-XXXXXX").string();
  Require(::mkdtemp(pattern.data()) != nullptr, "a temporary directory can be made");
  fs::path root = pattern;
  fs::path data = root / "board" / "data";
  fs::create_directories(data);
  fs::create_directories(root / "board" / "Misc");
  fs::create_directories(root / "board" / "MISC");
  fs::create_directories(data / "Stats \xc4\x80\xff");
  std::FILE* history = std::fopen((data / "history.dat").c_str(), "wb");
  Require(history != nullptr && std::fclose(history) == 0, "history.dat can be made");
  fs::create_hard_link(data / "history.dat", data / "HIST.LNK");
  fs::create_symlink("history.dat", data / "hist.sym");
  fs::create_symlink(".", data / "Here");
  fs::create_symlink("../data", root / "board" / "Data.Lnk");
  Require(::chdir(data.c_str()) == 0, "the data directory can be entered");

  board = new Board{};
  board->root = root;
  std::atexit(RemoveBoard);
  board->history = std::make_unique<HistoryReader>(board->files);
  Require(static_cast<bool>(board->history->open(true)), "the history can be opened");
  Require(board->history->heldFile().identity.has_value(), "the history has an identity");
  board->historyIdentity = *board->history->heldFile().identity;
  board->currentDirectory = fs::current_path().string();
}

bool HasLowerCaseLetter(std::string_view text) {
  return text.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos;
}

bool IsRefusedName(std::string_view path) {
  for (char c : path) {
    if (c == '*' || c == '?' || static_cast<unsigned char>(c) < 0x20) return true;
  }
  return path.empty();
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

bool IsCleanAbsolute(std::string_view path) {
  if (path == "/") return true;
  if (!path.starts_with('/')) return false;
  for (std::size_t start = 1; start <= path.size();) {
    std::size_t end = std::min(path.find('/', start), path.size());
    std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = end + 1;
  }
  return true;
}

// Where the path leads, worked out by the standard library's own lexical
// rules rather than the program's: '\' made '/', then relative to the
// current directory, dots removed, no trailing separator.
std::string LexicalTarget(std::string_view path) {
  std::string slashed(path);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  std::filesystem::path target(slashed);
  if (!target.has_root_directory()) target = board->currentDirectory / target;
  std::string normal = target.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

void CheckOpenedPath(const std::string& opened, std::string_view outputPath) {
  Require(IsCleanAbsolute(opened), "the path opened is absolute, with no '.', '..' or empty name");
  Require(!SameIgnoringCase(opened, board->history->heldFile().path),
          "the history is never opened as the screen file");
  PathText openedPath;
  openedPath.assign(opened);
  std::optional<FileIdentity> identity = board->files.identityOfPath(openedPath);
  Require(!identity || !SameFile(*identity, board->historyIdentity),
          "no link to the history is opened as the screen file");
  Require(SameIgnoringCase(opened, LexicalTarget(WithoutTrailingBlanks(outputPath))),
          "resolving changes nothing but the letter case of names that exist");
  PathText again;
  Require(board->files.resolve(opened, opened, again) == ResolveStatus::resolved && again == opened,
          "a resolved path resolves to itself");
  Require(!HasTheHistorysName(opened), "no file of the history's name is opened");
}

}  // namespace
}  // namespace bbneat::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bbneat::fuzz::MakeBoard();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bbneat;
  using bbneat::fuzz::Require;
  std::string_view raw(reinterpret_cast<const char*>(data), size);

  OutputPath argument;
  if (!ReadArgument(raw, size > kLongestCommandLine, argument)) {
    Require(size > kLongestCommandLine, "a command line of up to 126 bytes is taken");
    return 0;
  }
  std::string_view outputPath = argument;
  Require(size <= kLongestCommandLine, "a command line over 126 bytes fails the run");
  Require(outputPath.empty() || outputPath.front() != ' ', "leading blanks are skipped");
  Require(!fuzz::HasLowerCaseLetter(outputPath), "ASCII letters are upper-cased");
  Require(outputPath.find_first_of(std::string_view("\r\0", 2)) == std::string_view::npos,
          "the path ends at a CR or NUL");
  std::string_view typed = TypedPath(raw);
  Require(SameIgnoringCase(typed, outputPath) && raw.find(typed) != std::string_view::npos,
          "nothing but letter case changes in the path");

  fuzz::RecordingFileSystem files(fuzz::board->files);
  GuardedFile screen;
  Gate gate(files, fuzz::board->history->guarded(), screen);
  Step resolved = ResolveScreenPath(files, outputPath, typed, screen.known.path);
  bool refused = !OpenScreenFile(files, gate, resolved, screen);
  Require(refused, "every open is refused here, so the run fails");
  Require(files.opened.size() <= 1, "the screen file is opened at most once");
  if (fuzz::IsRefusedName(outputPath)) {
    Require(files.opened.empty(), "an empty path, a wildcard or a control byte opens nothing");
  }
  if (!files.opened.empty()) fuzz::CheckOpenedPath(files.opened.front(), outputPath);
  return 0;
}

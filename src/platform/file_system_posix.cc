// Files on POSIX systems. Names are matched without regard to letter case,
// as the board's own file system does, so a path typed in upper case finds
// the file that exists in lower case.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/file_system.h"
#include "platform/path_posix.h"
#include "platform/write_all_posix.h"

namespace bbneat {
namespace {

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);  // releasing only: nothing is left to write
  }

  std::optional<FileIdentity> identity() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return std::nullopt;
    return IdentityOf(info);
  }

  std::optional<std::uint64_t> length() override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
  }

  std::optional<std::size_t> readAt(std::uint64_t offset,
                                    std::span<std::uint8_t> into) override {
    std::size_t got = 0;
    while (got < into.size()) {
      ssize_t n = ::pread(fd_, into.data() + got, into.size() - got,
                          static_cast<off_t>(offset + got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  }

  bool write(std::string_view bytes) override { return WriteAll(fd_, bytes); }

  bool cutTo(std::uint64_t length) override {
    struct stat info;
    if (::fstat(fd_, &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) return true;  // devices and pipes have no length to cut
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
  }

  bool close() override {
    int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close reports EINTR, so it is
    // never retried; the error still counts as a failed close.
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::optional<std::string> CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

// The entry of the directory that the name means: itself when it exists as
// spelt, else the lowest of those equal to it but for letter case, else the
// name unchanged (a file still to be created keeps its spelling).
std::string ExistingSpelling(const std::string& directory, const std::string& name) {
  struct stat info;
  std::string exact = directory == "/" ? "/" + name : directory + "/" + name;
  if (::lstat(exact.c_str(), &info) == 0) return name;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return name;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (SameNameIgnoringCase(candidate, name) && (!best || candidate < *best)) {
      best = std::string(candidate);
    }
  }
  ::closedir(dir);
  return best.value_or(name);
}

int OpenFlags(FileAccess access) {
  int flags = O_CREAT | O_CLOEXEC | O_NOCTTY;
  switch (access) {
    case FileAccess::readWrite: return flags | O_RDWR;
    case FileAccess::writeOnly: return flags | O_WRONLY;
    case FileAccess::readOnly: return flags | O_RDONLY;
  }
  return flags | O_RDONLY;
}

// A read-only medium refuses a writing open like a missing permission does,
// and reading the file from it is still possible.
bool IsLackOfPermission(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

class PosixFileSystem final : public FileSystem {
 public:
  std::optional<std::string> resolve(std::string_view path) override {
    std::optional<std::string> current = CurrentDirectory();
    if (!current) return std::nullopt;
    std::vector<std::string> names = AbsoluteNames(*current, path);
    std::string prefix = "/";
    for (std::string& name : names) {
      name = ExistingSpelling(prefix, name);
      prefix = prefix == "/" ? prefix + name : prefix + "/" + name;
    }
    return JoinAbsolute(names);
  }

  std::optional<FileIdentity> identify(const std::string& absolutePath) override {
    struct stat info;
    if (::stat(absolutePath.c_str(), &info) != 0) return std::nullopt;
    return IdentityOf(info);
  }

  OpenResult open(const std::string& absolutePath, FileAccess access) override {
    int fd;
    do {
      fd = ::open(absolutePath.c_str(), OpenFlags(access), 0666);  // umask applies
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      return {IsLackOfPermission(errno) ? OpenStatus::accessDenied : OpenStatus::refused,
              nullptr};
    }
    return {OpenStatus::opened, std::make_unique<PosixFile>(fd)};
  }
};

}  // namespace

std::unique_ptr<FileSystem> OpenSystemFileSystem() {
  return std::make_unique<PosixFileSystem>();
}

}  // namespace bbneat

#include "platform/posix/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <new>
#include <string>
#include <vector>

#include "platform/posix/path.h"
#include "platform/posix/write_all.h"

namespace bbneat {
namespace {

// The descriptors 0 to 2 are standard input, output and error; a file of
// the run given one of those numbers would receive the console's text.
constexpr int kFirstFileDescriptor = 3;

int Descriptor(FileHandle file) { return static_cast<int>(file.value); }

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

// The path with the NUL the system calls need, or nothing when it is too
// long for the system to take.
class SystemPath {
 public:
  explicit SystemPath(std::string_view path) : fits_(path.size() < text_.size()) {
    if (!fits_) return;
    path.copy(text_.data(), path.size());
    text_[path.size()] = '\0';
  }
  bool fits() const { return fits_; }
  const char* c_str() const { return text_.data(); }

 private:
  std::array<char, kLongestPath + 1> text_{};
  bool fits_;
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

std::optional<std::string> ResolvedPath(std::string_view path) {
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

// Reading never waits at the open: a FIFO with nobody at its other end
// would keep an unattended event waiting for ever, and no break key stops
// the run. Its type is then told on the open descriptor.
int OpenFlags(FileAccess access) {
  int flags = O_CREAT | O_CLOEXEC | O_NOCTTY;
  return access == FileAccess::readOnly ? flags | O_RDONLY | O_NONBLOCK : flags | O_WRONLY;
}

bool IsLackOfPermission(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// Moves a descriptor that took a standard descriptor's number above them.
// Start-up opens the null device on any standard descriptor found closed;
// this holds where there is no null device to open (an empty chroot).
int AboveStandardDescriptors(int fd) {
  if (fd >= kFirstFileDescriptor) return fd;
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstFileDescriptor);
  ::close(fd);
  return moved;
}

}  // namespace

bool PosixFileSystem::resolve(std::string_view path, PathText& absolutePath) {
  try {
    std::optional<std::string> resolved = ResolvedPath(path);
    absolutePath.clear();
    return resolved && absolutePath.append(*resolved);
  } catch (const std::bad_alloc&) {
    return false;  // no memory to work out a name in is a refused name
  }
}

std::optional<FileIdentity> PosixFileSystem::identify(std::string_view absolutePath) {
  SystemPath path(absolutePath);
  struct stat info;
  if (!path.fits() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

OpenResult PosixFileSystem::open(std::string_view absolutePath, FileAccess access) {
  SystemPath path(absolutePath);
  if (!path.fits()) return {};
  int fd;
  do {
    fd = ::open(path.c_str(), OpenFlags(access), 0666);  // umask applies
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return {IsLackOfPermission(errno) ? OpenStatus::accessDenied : OpenStatus::refused, {}};
  }
  fd = AboveStandardDescriptors(fd);
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    if (fd >= 0) ::close(fd);
    return {};
  }
  // Reads from a device or pipe wait as usual once it is open.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return {};
  }
  return {OpenStatus::opened, FileHandle{fd}, S_ISREG(info.st_mode)};
}

std::optional<FileIdentity> PosixFileSystem::identity(FileHandle file) {
  struct stat info;
  if (::fstat(Descriptor(file), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

std::optional<std::uint64_t> PosixFileSystem::length(FileHandle file) {
  struct stat info;
  if (::fstat(Descriptor(file), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::size_t> PosixFileSystem::readAt(FileHandle file, std::uint64_t offset,
                                                   std::span<std::uint8_t> into) {
  std::size_t got = 0;
  while (got < into.size()) {
    ssize_t n = ::pread(Descriptor(file), into.data() + got, into.size() - got,
                        static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

bool PosixFileSystem::write(FileHandle file, std::string_view bytes) {
  return WriteAll(Descriptor(file), bytes);
}

bool PosixFileSystem::cutTo(FileHandle file, std::uint64_t length) {
  struct stat info;
  if (::fstat(Descriptor(file), &info) != 0) return false;
  if (!S_ISREG(info.st_mode)) return true;  // devices and pipes have no length to cut
  return ::ftruncate(Descriptor(file), static_cast<off_t>(length)) == 0;
}

bool PosixFileSystem::close(FileHandle file) {
  // Linux releases the descriptor even when close reports EINTR, so it is
  // never retried; the error still counts as a failed close.
  return ::close(Descriptor(file)) == 0;
}

}  // namespace bbneat

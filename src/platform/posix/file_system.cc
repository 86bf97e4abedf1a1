#include "platform/posix/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <utility>
#include <cerrno>
#include <climits>
#include <cstring>

#include "common/ascii_text.h"
#include "platform/posix/file_identity.h"
#include "platform/text/slash_path.h"
#include "platform/posix/write_all.h"

namespace bbneat {
namespace {

// The descriptors 0 to 2 are standard input, output and error; a file of
// the run given one of those numbers would receive the console's text.
constexpr int kFirstFileDescriptor = 3;

// The system says nothing of a path longer than the run keeps: the run's
// own words stand for it, under a number beyond errno's. ENAMETOOLONG would
// say "File name too long" of a current directory whose every name is short.
constexpr SystemError kPathTooLong = 0x10001;
static_assert(kLongestPath == 1024, "the words for kPathTooLong name the limit");

// The requests to end a program that a terminal, a service manager or a
// timer sends; each waits while a screen file is being rewritten.
constexpr int kTerminationSignals[] = {SIGHUP, SIGTERM, SIGALRM};

int Descriptor(FileHandle file) { return static_cast<int>(file.value); }

// At most `length` bytes of `text` from `start`, none past its end: what
// substr() gives, without the exception that this layer is built without.
std::string_view PartOf(std::string_view text, std::size_t start, std::size_t length) {
  if (start > text.size()) return {};
  return {text.data() + start, std::min(length, text.size() - start)};
}

// The status of a name itself, a link not followed.
struct NameStatus {
  bool known = false;
  bool missing = false;  // found in no spelling: no status call would find it
  int lookUpError = 0;   // a directory could not be searched for a spelling
  struct stat info = {};
};

bool Exists(const char* path, NameStatus& status) {
  status.known = ::lstat(path, &status.info) == 0;
  return status.known;
}

// The path up to `end`, for one system call: the byte there is made a NUL
// for the time of the call.
template <class Call>
auto WithPathCutAt(PathText& path, std::size_t end, Call call) {
  char kept = path[end];
  path[end] = '\0';
  auto result = call(path.c_str());
  path[end] = kept;
  return result;
}

// What a search of a directory for a name's spelling found.
enum class Listing { found, none, failed };

// A directory that may be entered but not listed tells no spelling: the
// name as typed has been tried already, and nothing else can be.
bool IsUnlistable(int error) { return error == EACCES || error == ENOENT || error == ENOTDIR; }

// The lowest name in the directory that equals `name` but for letter case,
// copied over it (it has the same length). Failed, with errno, when the
// directory could not be read for another reason than that it may not be
// listed (memory, descriptors, a disk error): no spelling can then be told
// from another, and one made anew could stand beside one that exists.
Listing TakeLowestSpellingFromDirectory(const char* directory, char* name, std::size_t length) {
  DIR* dir = ::opendir(directory);
  if (dir == nullptr) return IsUnlistable(errno) ? Listing::none : Listing::failed;
  bool found = false;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    std::string_view candidate = entry->d_name;
    // The name itself holds the lowest spelling found so far: no second
    // buffer of a name's length on the stack.
    if (SameIgnoringCase(candidate, {name, length}) &&
        (!found || candidate < std::string_view(name, length))) {
      std::memcpy(name, candidate.data(), length);
      found = true;
    }
  }
  int error = errno;
  ::closedir(dir);
  if (error != 0) {
    errno = error;
    return Listing::failed;
  }
  return found ? Listing::found : Listing::none;
}

// Gives the name that ends at `end` the first spelling of these that exists:
// the one it has, the one the user typed (where `typed` is given), the
// lowest of those in its directory equal to it but for letter case. False,
// with the name as it was, when none does, or when the directory could not
// be searched (`status.lookUpError` then says why). `status` is the path's
// up to the name where a status call found it, for no second call to ask
// again.
bool SpellNameAsOnDisk(PathText& path, std::size_t start, std::size_t end,
                       std::string_view typed, NameStatus& status) {
  std::size_t length = end - start;
  char* name = &path[start];
  // A name as typed is the user's own; the spelling the run gave it (upper
  // case) is the lowest of its twins, and comes after the typed one.
  char given[NAME_MAX + 1];
  std::memcpy(given, name, length);
  auto exists = [&status](const char* cut) { return Exists(cut, status); };
  if (!typed.empty()) {
    std::memcpy(name, typed.data(), length);
    if (WithPathCutAt(path, end, exists)) return true;
    std::memcpy(name, given, length);
  }
  if (WithPathCutAt(path, end, exists)) return true;
  status.known = false;
  auto lookUp = [&](const char* directory) {
    return TakeLowestSpellingFromDirectory(directory, name, length);
  };
  Listing listed = start == 1 ? lookUp("/") : WithPathCutAt(path, start - 1, lookUp);
  if (listed == Listing::failed) status.lookUpError = errno;
  return listed == Listing::found;
}

// Gives each name of the path the spelling it has on disk (see
// SpellNameAsOnDisk), the names the user typed first in the spelling typed.
// A name found in no spelling ends the walk: nothing below it exists, and
// the rest keep their spelling (a file still to be created keeps the name
// as written). The names of the current directory are those of the disk
// already, and are only walked when the typed ones are too many to record.
// Gives the whole path's status where the walk's last call found it, or
// that it is missing where one of its names exists in no spelling, or why
// a directory could not be searched.
NameStatus SpellAsOnDisk(PathText& path, std::string_view typed, const TypedNames& typedNames) {
  std::size_t names = path == "/" ? 0 : static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
  std::size_t firstTyped = typedNames.complete ? names - typedNames.count : 0;
  NameWalk walk(path.view());
  std::size_t start, length;
  NameStatus status;
  for (std::size_t index = 0; walk.next(start, length); ++index) {
    status.known = false;
    if (index < firstTyped) continue;
    if (length > NAME_MAX) return {};
    std::string_view typedName;
    if (typedNames.complete) typedName = PartOf(typed, typedNames.start[index - firstTyped], length);
    if (typedName.size() != length) typedName = {};  // not the same name after all
    if (!SpellNameAsOnDisk(path, start, start + length, typedName, status)) {
      NameStatus none;
      none.missing = true;
      none.lookUpError = status.lookUpError;
      return none;
    }
    if (start + length != path.size()) status.known = false;
  }
  return status;
}

// Never waits at the open: a FIFO with nobody at its other end would keep
// an unattended event waiting for ever, and no break key stops the run.
// The flag stays, so that writes to a device or pipe wait only as long as
// write() lets them.
int OpenFlags(FileAccess access, bool createWhenMissing) {
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (createWhenMissing ? O_CREAT : 0);
  switch (access) {
    case FileAccess::readOnly: return flags | O_RDONLY;
    case FileAccess::writeOnly: return flags | O_WRONLY;
    case FileAccess::readWrite: return flags | O_RDWR;
  }
  return flags | O_RDONLY;
}

int OpenRetried(const char* path, int flags) {
  int fd;
  do {
    fd = ::open(path, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool IsNullDevice(const struct stat& info) {
  struct stat null;
  return ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) && null.st_rdev == info.st_rdev;
}

// Printers have no terminal interface to ask; Linux numbers its printer
// drivers, the parallel ports (6) and USB printers (180, minors 0 to 15).
bool IsPrinter([[maybe_unused]] const struct stat& info) {
#ifdef __linux__
  unsigned major = ::major(info.st_rdev);
  return major == 6 || (major == 180 && ::minor(info.st_rdev) < 16);
#else
  return false;
#endif
}

// By what the descriptor reaches: a name under /dev can lead anywhere, and
// memory and port devices (/dev/mem, /dev/port) are character devices too.
FileKind KindOf(int fd, const struct stat& info) {
  if (S_ISREG(info.st_mode)) return FileKind::regular;
  if (S_ISFIFO(info.st_mode)) return FileKind::pipe;
  if (!S_ISCHR(info.st_mode)) return FileKind::other;
  if (::isatty(fd)) return FileKind::terminal;
  if (IsNullDevice(info)) return FileKind::nullDevice;
  return IsPrinter(info) ? FileKind::printer : FileKind::other;
}

void Pause(long milliseconds) {
  struct timespec pause = {0, milliseconds * 1000000};
  ::nanosleep(&pause, nullptr);
}

// The name Linux gives an open descriptor of the process, which opens the
// same file again and tells its path.
class DescriptorLink {
 public:
  explicit DescriptorLink(int fd) {
    text_.append("/proc/self/fd/");
    char digits[12];
    std::size_t n = 0;
    for (unsigned value = static_cast<unsigned>(fd); n == 0 || value != 0; value /= 10) {
      digits[n++] = static_cast<char>('0' + value % 10);
    }
    while (n > 0) text_.push_back(digits[--n]);
  }
  const char* c_str() const { return text_.c_str(); }

 private:
  FixedText<32> text_;
};

// Reads up to into.size() bytes at the offset, through interrupted and
// short reads; empty, with errno, on a read error.
std::optional<std::size_t> ReadAt(int fd, FileSize offset, std::span<std::uint8_t> into) {
  std::size_t got = 0;
  while (got < into.size()) {
    ssize_t n = ::pread(fd, into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// Nothing at the path: no file there to keep from harm.
bool IsGone(int error) { return error == ENOENT || error == ENOTDIR; }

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

bool PosixFileSystem::failed(int error) {
  lastError_ = static_cast<SystemError>(error);
  return false;
}

void PosixFileSystem::describe(SystemError error, SystemWords& into) {
  into.append(error == kPathTooLong ? "the path is longer than 1024 bytes"
                                    : std::string_view(::strerror(static_cast<int>(error))));
}

bool PosixFileSystem::appendCurrentDirectory(PathText& into) {
  if (currentDirectory_.empty()) {
    if (::getcwd(currentDirectory_.storage(), PathText::kCapacity + 1) == nullptr) {
      currentDirectory_.clear();
      return failed(errno == ERANGE ? static_cast<int>(kPathTooLong) : errno);
    }
    currentDirectory_.takeLengthFromNul();
  }
  return into.append(currentDirectory_) || failed(static_cast<int>(kPathTooLong));
}

// The entry kept for this path, else the one to give it: both of the run's
// paths are resolved before either is identified.
PosixFileSystem::Found& PosixFileSystem::foundEntryFor(const PathText& absolutePath) {
  for (Found& found : found_) {
    if (found.path == absolutePath.c_str()) return found;
  }
  std::swap(found_[0], found_[1]);  // the older entry makes room
  return found_[0];
}

PosixFileSystem::Found* PosixFileSystem::foundOf(const PathText& absolutePath) {
  for (Found& found : found_) {
    if (found.path == absolutePath.c_str() && found.size == absolutePath.size()) return &found;
  }
  return nullptr;
}

ResolveStatus PosixFileSystem::resolve(std::string_view path, std::string_view typedSpelling,
                                       PathText& absolutePath) {
  absolutePath.clear();
  if (IsRelative(path) && !appendCurrentDirectory(absolutePath)) return ResolveStatus::refused;
  TypedNames typedNames;
  if (!MakeAbsolute(path, absolutePath, typedNames)) {
    failed(static_cast<int>(kPathTooLong));
    return ResolveStatus::refused;
  }
  NameStatus status = SpellAsOnDisk(absolutePath, typedSpelling, typedNames);
  if (status.lookUpError != 0) {
    failed(status.lookUpError);
    return ResolveStatus::lookUpFailed;
  }
  if (!status.known && !status.missing) status.known = ::lstat(absolutePath.c_str(), &status.info) == 0;
  // A link is followed by identityOfPath(), which then asks for itself.
  Found& entry = foundEntryFor(absolutePath);
  entry = Found{};
  if (!status.known || !S_ISLNK(status.info.st_mode)) {
    entry = Found{absolutePath.c_str(), absolutePath.size(), status.known, status.info};
  }
  return ResolveStatus::resolved;
}

std::optional<FileIdentity> PosixFileSystem::identityOfPath(const PathText& absolutePath) {
  struct stat info;
  if (Found* found = foundOf(absolutePath)) {
    Found once = *found;
    *found = Found{};
    if (!once.exists) return std::nullopt;
    info = once.info;  // what resolve() found, links followed as there were none
  } else if (::stat(absolutePath.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return IdentityOf(info);
}

OpenResult PosixFileSystem::open(const PathText& absolutePath, FileAccess access,
                                 bool createWhenMissing) {
  // 0666: the user's umask decides, as for any file the user makes. Made
  // first only where nothing is, so that whether this open made the file
  // is known for certain; what is there (a file, a link) is then opened.
  int flags = OpenFlags(access, createWhenMissing);
  int fd = createWhenMissing ? OpenRetried(absolutePath.c_str(), flags | O_EXCL) : -1;
  bool created = fd >= 0;
  if (!created && (!createWhenMissing || errno == EEXIST)) fd = OpenRetried(absolutePath.c_str(), flags);
  if (fd < 0) {
    failed();
    return {IsLackOfPermission(errno) ? OpenStatus::accessDenied : OpenStatus::refused, {}};
  }
  fd = AboveStandardDescriptors(fd);
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    failed();
    if (fd >= 0) ::close(fd);
    return {};
  }
  // A FIFO opened for both ends is its own reader: it opens with nobody at
  // the other end and swallows the screen. Reading is only ever wanted of a
  // regular file, so a FIFO is opened again for writing alone, which finds
  // out whether anybody reads.
  if (access == FileAccess::readWrite && S_ISFIFO(info.st_mode)) {
    ::close(fd);
    return open(absolutePath, FileAccess::writeOnly, /*createWhenMissing=*/false);
  }
  for (Known& known : known_) {
    if (known.fd < 0) {
      known = Known{fd, info};
      break;
    }
  }
  return {OpenStatus::opened, FileHandle{fd}, KindOf(fd, info), created};
}

bool PosixFileSystem::lockForRewrite(FileHandle file) {
  long deadline = MonotonicMilliseconds() + kLongestWaitSeconds * 1000L;
  while (::flock(Descriptor(file), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || MonotonicMilliseconds() >= deadline) return failed();
    Pause(20);
  }
  return true;
}

bool PosixFileSystem::statusOf(FileHandle file, struct stat& info) {
  for (const Known& known : known_) {
    if (known.fd == Descriptor(file)) {
      info = known.info;
      return true;
    }
  }
  return ::fstat(Descriptor(file), &info) == 0 || failed();
}

std::optional<FileIdentity> PosixFileSystem::identityOfHandle(FileHandle file) {
  for (Known& known : known_) {
    if (known.fd == Descriptor(file) && !known.identityTaken) {
      known.identityTaken = true;
      return IdentityOf(known.info);
    }
  }
  struct stat info;
  if (::fstat(Descriptor(file), &info) != 0) return failed(), std::nullopt;
  return IdentityOf(info);
}

// Linux names the file each descriptor of the process reaches, as the
// path it reaches it by; elsewhere the path is not known.
bool PosixFileSystem::pathOfHandle(FileHandle file, PathText& path) {
  DescriptorLink link(Descriptor(file));
  ssize_t n = ::readlink(link.c_str(), path.storage(), PathText::kCapacity);
  if (n <= 0) return false;
  path.storage()[n] = '\0';
  path.takeLengthFromNul();
  return true;
}

std::optional<FileSize> PosixFileSystem::length(FileHandle file) {
  struct stat info;
  if (!statusOf(file, info)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::size_t> PosixFileSystem::readAt(FileHandle file, FileSize offset,
                                                   std::span<std::uint8_t> into) {
  int fd = Descriptor(file);
  std::optional<std::size_t> got = ReadAt(fd, offset, into);
  if (got || errno != EBADF) return got ? got : (failed(), std::nullopt);
  // Opened for writing alone (a shell's ">>"): the same open file is
  // opened again for reading, through the name Linux gives the descriptor.
  int reading = OpenRetried(DescriptorLink(fd).c_str(), OpenFlags(FileAccess::readOnly, false));
  if (reading < 0) return failed(), std::nullopt;
  struct stat info;
  bool regular = ::fstat(reading, &info) == 0 && S_ISREG(info.st_mode);
  got = regular ? ReadAt(reading, offset, into) : std::nullopt;
  if (!regular) errno = EBADF;
  int error = errno;
  ::close(reading);
  if (!got) return failed(error), std::nullopt;
  return got;
}

StartOfPath PosixFileSystem::readStartOf(const PathText& absolutePath, std::span<std::uint8_t> into) {
  struct stat info;
  if (::stat(absolutePath.c_str(), &info) != 0) {
    return {IsGone(errno) ? StartOfPath::Found::noFile : (failed(), StartOfPath::Found::failed)};
  }
  if (!S_ISREG(info.st_mode)) return {StartOfPath::Found::noFile};
  int fd = OpenRetried(absolutePath.c_str(), OpenFlags(FileAccess::readOnly, false));
  if (fd < 0) return {IsGone(errno) ? StartOfPath::Found::noFile : (failed(), StartOfPath::Found::failed)};
  // Replaced by something else since the status call: nothing to read.
  bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::optional<std::size_t> got = regular ? ReadAt(fd, 0, into) : std::optional<std::size_t>(0);
  if (!got) failed();
  ::close(fd);
  if (!regular) return {StartOfPath::Found::noFile};
  if (!got) return {StartOfPath::Found::failed};
  return {StartOfPath::Found::bytes, *got};
}

void PosixFileSystem::holdTerminationUntilClosed(FileHandle file) {
  if (terminationHeldFor_ >= 0) return;
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kTerminationSignals) sigaddset(&held, signal);
  if (::sigprocmask(SIG_BLOCK, &held, &maskBeforeHold_) == 0) terminationHeldFor_ = Descriptor(file);
}

bool PosixFileSystem::write(FileHandle file, std::string_view bytes) {
  return WriteAllWithin(Descriptor(file), bytes, kLongestWaitSeconds, wake_) || failed();
}

bool PosixFileSystem::cutTo(FileHandle file, FileSize length) {
  struct stat info;
  if (!statusOf(file, info)) return false;
  if (!S_ISREG(info.st_mode)) return true;  // devices and pipes have no length to cut
  return ::ftruncate(Descriptor(file), static_cast<off_t>(length)) == 0 || failed();
}

bool PosixFileSystem::close(FileHandle file) {
  for (Known& known : known_) {
    if (known.fd == Descriptor(file)) known = Known{};
  }
  // Linux releases the descriptor even when close reports EINTR, so it is
  // never retried; the error still counts as a failed close.
  bool closed = ::close(Descriptor(file)) == 0 || failed();
  if (terminationHeldFor_ == Descriptor(file)) {
    terminationHeldFor_ = -1;
    ::sigprocmask(SIG_SETMASK, &maskBeforeHold_, nullptr);  // a signal that waited acts now
  }
  return closed;
}

}  // namespace bbneat

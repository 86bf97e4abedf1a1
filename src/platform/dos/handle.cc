#include "platform/dos/handle.h"

#include "platform/dos/interrupt.h"

namespace bbneat::dos {
namespace {

// DOS (INT 21h) with AX to DX as given: the value the call gives back in
// AX, or its error code when it sets the carry flag.
DosResult<std::uint16_t> HandleCall(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx,
                                    std::uint16_t dx) {
  Registers r{.ax = ax, .bx = bx, .cx = cx, .dx = dx};
  IntCall(0x21, r);
  if (r.carry()) return {std::nullopt, r.ax};
  return {r.ax, 0};
}

}  // namespace

void DosPath::take(std::string_view path) {
  // 127 characters still leave room for the NUL; 128 leave the text empty. The array starts
  // zeroed, so no terminator is written after the copy.
  if (path.size() >= kCapacity) return;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\0') {
      // Empties the whole path, so a name cut at the NUL never reaches DOS.
      text_[0] = '\0';
      return;
    }
    text_[i] = path[i];
  }
}

DosResult<std::uint16_t> OpenHandle(const DosPath& path, std::uint8_t mode) {
  return HandleCall(Word(0x3D, mode), 0, 0, Near(path.text()));
}

DosResult<std::uint16_t> CreateNewFile(const DosPath& path, std::uint16_t attributes) {
  return HandleCall(0x5B00, 0, attributes, Near(path.text()));
}

bool DeleteFile(const DosPath& path) {
  return static_cast<bool>(HandleCall(0x4100, 0, 0, Near(path.text())));
}

bool CloseHandle(std::uint16_t handle) {
  return static_cast<bool>(HandleCall(0x3E00, handle, 0, 0));
}

DosResult<std::uint16_t> WriteHandle(std::uint16_t handle, const void* bytes, std::uint16_t count) {
  return HandleCall(0x4000, handle, count, Near(bytes));
}

DosResult<std::uint16_t> ReadHandle(std::uint16_t handle, void* into, std::uint16_t count) {
  return HandleCall(0x3F00, handle, count, Near(into));
}

DosResult<std::uint32_t> SeekHandle(std::uint16_t handle, std::uint8_t whence, std::uint32_t offset) {
  Registers r{.ax = Word(0x42, whence), .bx = handle, .cx = static_cast<std::uint16_t>(offset >> 16),
              .dx = static_cast<std::uint16_t>(offset)};
  IntCall(0x21, r);
  if (r.carry()) return {std::nullopt, r.ax};
  return {(static_cast<std::uint32_t>(r.dx) << 16) | r.ax, 0};
}

DosResult<std::uint16_t> DeviceInformation(std::uint16_t handle) {
  Registers r{.ax = 0x4400, .bx = handle};
  IntCall(0x21, r);
  if (r.carry()) return {std::nullopt, r.ax};
  return {r.dx, 0};
}

DosResult<std::uint16_t> Duplicate(std::uint16_t handle) { return HandleCall(0x4500, handle, 0, 0); }

DosResult<std::uint16_t> ForceDuplicate(std::uint16_t handle, std::uint16_t onto) {
  return HandleCall(0x4600, handle, onto, 0);
}

DosResult<std::uint16_t> Attributes(const DosPath& path) {
  Registers r{.ax = 0x4300, .dx = Near(path.text())};
  IntCall(0x21, r);
  if (r.carry()) return {std::nullopt, r.ax};
  return {r.cx, 0};
}

std::optional<std::uint32_t> LengthOf(std::uint16_t handle) {
  DosResult<std::uint32_t> here = SeekHandle(handle, 1, 0);
  if (!here) return std::nullopt;
  DosResult<std::uint32_t> end = SeekHandle(handle, 2, 0);
  // The end was reached by moving the handle's own position, so it must go back before the length
  // is given out.
  if (!end || !SeekHandle(handle, 0, *here.value)) return std::nullopt;
  return *end.value;
}

std::optional<FileIdentity> IdentityOf(std::uint16_t handle) {
  Registers stamp{.ax = 0x5700, .bx = handle};
  IntCall(0x21, stamp);
  std::optional<std::uint32_t> size = LengthOf(handle);
  if (stamp.carry() || !size) return std::nullopt;
  return FileIdentity{0, 0, *size, (FileNumber{stamp.dx} << 16) | stamp.cx};
}

std::uint32_t RoomOnDisk(std::uint16_t handle) {
  DosResult<std::uint16_t> info = DeviceInformation(handle);
  if (!info || (*info.value & kIsDevice)) return kNoLimit;
  // GET DISK FREE SPACE (36h) of the file's drive (the low bits of its
  // word, 0 for A:, where 36h takes 1): AX sectors a cluster, or FFFFh when
  // the drive tells none; BX the free clusters, CX the bytes of a sector.
  Registers space{.ax = 0x3600, .dx = static_cast<std::uint16_t>((*info.value & kDriveBits) + 1)};
  IntCall(0x21, space);
  std::uint32_t cluster = std::uint32_t{space.ax} * space.cx;
  if (space.ax == 0xFFFF || cluster == 0) return kNoLimit;
  DosResult<std::uint32_t> position = SeekHandle(handle, 1, 0);
  if (!position) return kNoLimit;
  DosResult<std::uint32_t> end = SeekHandle(handle, 2, 0);
  if (!SeekHandle(handle, 0, *position.value) || !end) return kNoLimit;
  // What the file's own clusters hold past the position: up to its end,
  // and the rest of its last cluster.
  std::uint32_t own = *end.value - *position.value + (cluster - *end.value % cluster) % cluster;
  // DOSBox tells of clusters of up to 8 MB, 65535 of them: room that does
  // not fit in 32 bits sets no limit.
  if (space.bx > (kNoLimit - own) / cluster) return kNoLimit;
  return space.bx * cluster + own;
}

bool WriteAll(std::uint16_t handle, std::string_view bytes, std::uint16_t* error) {
  // DOSBox writes what a full disk image has no cluster for into its root
  // directory, and says it was written: only what the disk has room for is
  // written, and the rest counts as a short write.
  std::uint32_t room = RoomOnDisk(handle);
  bool fits = bytes.size() <= room;
  if (!fits) bytes = std::string_view(bytes.data(), room);
  while (!bytes.empty()) {
    // A count of zero would cut the file instead of writing.
    auto count = static_cast<std::uint16_t>(bytes.size() < 0x8000 ? bytes.size() : 0x8000);
    DosResult<std::uint16_t> written = WriteHandle(handle, bytes.data(), count);
    // Set only when DOS reports an error; a short write leaves the caller's value as it was.
    if (!written && error != nullptr) *error = written.error;
    if (!written || *written.value != count) return false;
    bytes.remove_prefix(count);
  }
  // False when the bytes were trimmed to the room, even though each write succeeded.
  return fits;
}

}  // namespace bbneat::dos

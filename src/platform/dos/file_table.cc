#include "platform/dos/file_table.h"

#include "platform/dos/interrupt.h"

// The program segment prefix's far pointer (offset, then segment) to the
// program's handle table: a byte a handle, the number of its entry in the
// system file table, FFh for a closed one.
extern "C" const std::uint16_t bbneat_handle_table[2];

namespace bbneat::dos {
namespace {

// The entries' layout, by DOS version (Ralf Brown's Interrupt List, tables
// 01640 to 01642): the entry's size, and where the place of the directory
// entry lies in it, from the directory's sector to the end of the name.
struct Layout {
  std::uint8_t size;
  std::uint8_t placeFrom;  // the directory's sector
  std::uint8_t nameAt;     // the name, 11 bytes in FCB form
};
// DOS 4 and later, and FreeDOS whatever version it reports: the sector a
// double word at 1Bh, the slot a byte at 1Fh.
constexpr Layout kDos4{0x3B, 0x1B, 0x20};
// DOS 3.1 to 3.3: the sector a word at 1Dh, the slot a byte at 1Fh.
constexpr Layout kDos31{0x35, 0x1D, 0x20};
// DOS 3.0: the sector a word at 1Dh, the entry's byte offset in it a word
// at 1Fh, so the name one byte later.
constexpr Layout kDos30{0x38, 0x1D, 0x21};
constexpr std::uint8_t kNameLength = 11;
constexpr std::uint8_t kDeviceWord = 5;  // its low six bits the drive

Layout TheLayout() {
  Registers reported{.ax = 0x3000};
  IntCall(0x21, reported);
  // The version DOS 5 and later do not hide (SETVER, VERSION=); older
  // versions answer AL=FFh.
  Registers actual{.ax = 0x3306};
  IntCall(0x21, actual);
  if (reported.al() >= 4 || (actual.al() != 0xFF && actual.bl() >= 4)) return kDos4;
  return reported.ah() == 0 ? kDos30 : kDos31;
}

struct FarAddress {
  std::uint16_t offset, segment;
};

// Where DOS keeps the open file that `handle` stands for: its entry in the
// system file table, a chain of blocks, each a link to the next (offset
// FFFFh: none), a count, and the entries.
std::optional<FarAddress> EntryOf(std::uint16_t handle, const Layout& layout) {
  std::uint8_t number = 0xFF;
  bbneat_far_copy(bbneat_handle_table[1], static_cast<std::uint16_t>(bbneat_handle_table[0] + handle),
                  &number, 1);
  if (number == 0xFF) return std::nullopt;
  Registers lists{.ax = 0x5200};  // ES:BX: DOS's list of lists
  IntCall(0x21, lists);
  FarAddress block;
  bbneat_far_copy(lists.es, static_cast<std::uint16_t>(lists.bx + 4), &block, sizeof block);
  std::uint16_t left = number;
  while (block.offset != 0xFFFF) {
    struct {
      FarAddress next;
      std::uint16_t count;
    } header;
    bbneat_far_copy(block.segment, block.offset, &header, sizeof header);
    if (left < header.count) {
      return FarAddress{static_cast<std::uint16_t>(block.offset + 6 + left * layout.size), block.segment};
    }
    left = static_cast<std::uint16_t>(left - header.count);
    block = header.next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<bool> SameDirectoryEntry(std::uint16_t a, std::uint16_t b) {
  Layout layout = TheLayout();
  std::optional<FarAddress> first = EntryOf(a, layout);
  std::optional<FarAddress> second = EntryOf(b, layout);
  if (!first || !second) return std::nullopt;
  // Each entry up to the end of its name.
  std::uint8_t x[0x2C], y[0x2C];
  std::uint8_t length = static_cast<std::uint8_t>(layout.nameAt + kNameLength);
  bbneat_far_copy(first->segment, first->offset, x, length);
  bbneat_far_copy(second->segment, second->offset, y, length);
  if (x[layout.nameAt] <= ' ') return std::nullopt;  // no name: DOSBox's empty table
  if (((x[kDeviceWord] ^ y[kDeviceWord]) & 0x3F) != 0) return false;
  for (std::uint8_t i = layout.placeFrom; i < length; ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}

}  // namespace bbneat::dos

#include "platform/dos/console.h"

#include "platform/dos/far_memory.h"
#include "platform/dos/handle.h"
#include "platform/dos/interrupt.h"

// The program's handle table, as the program segment prefix points to it:
// its offset, then its segment.
extern "C" const std::uint16_t bbneat_handle_table[2];

namespace bbneat::dos {

using namespace std::string_view_literals;
namespace {

constexpr std::uint16_t kStandardOutput = 1;
constexpr std::uint16_t kStandardError = 2;
constexpr std::uint8_t kLightGreyOnBlack = 0x07;

}  // namespace

DosConsole::DosConsole() {
  DosResult<std::uint16_t> info = DeviceInformation(kStandardOutput);
  toScreen_ = info && (*info.value & kIsDevice) && (*info.value & kIsConsoleOutput);
  Registers mode = VideoCall(0x0F00);  // AH: columns, BH: the page shown
  columns_ = mode.ah();
  page_ = mode.bh();
  // EGA and later tell the number of rows; older adapters leave DL as it
  // was, which is their only size, 25 rows.
  Brief font = Int10(0x1130, 0, 0, 24);
  rows_ = static_cast<std::uint8_t>(font.dl() + 1);
  if (columns_ == 0) columns_ = 80;
}

bool DosConsole::clear() {
  // Scroll the whole page blank in light grey on black, cursor top left.
  VideoCallOnly(0x0600, Word(kLightGreyOnBlack, 0), 0,
        Word(static_cast<std::uint8_t>(rows_ - 1), static_cast<std::uint8_t>(columns_ - 1)));
  row_ = 0;
  column_ = 0;
  wrapPending_ = false;
  VideoCallOnly(0x0200, Word(page_, 0), 0, 0);
  attribute_ = kLightGreyOnBlack;
  return true;
}

bool DosConsole::setForeground(int paletteIndex) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF0) | (paletteIndex & 0x0F));
  return true;
}

bool DosConsole::write(std::string_view bytes) {
  if (!toScreen_) return dropOutput_ || WriteAll(kStandardOutput, bytes);
  Brief cursor = Int10(0x0300, Word(page_, 0));
  if (cursor.dh() != row_ || cursor.dl() != column_) wrapPending_ = false;  // moved by another
  row_ = cursor.dh();
  column_ = cursor.dl();
  for (char c : bytes) putCharacter(c);
  VideoCallOnly(0x0200, Word(page_, 0), 0, Word(row_, column_));
  return true;
}

void DosConsole::putCharacter(char c) {
  if (c == '\r') {
    column_ = 0;
    wrapPending_ = false;
  } else if (c == '\n') {
    newLine();
  } else {
    if (wrapPending_) {
      column_ = 0;
      newLine();
    }
    // Every other byte is shown as its code page 437 glyph, in the colour.
    VideoCallOnly(0x0200, Word(page_, 0), 0, Word(row_, column_));
    VideoCallOnly(Word(0x09, static_cast<std::uint8_t>(c)), Word(page_, attribute_), 1);
    if (column_ + 1 < columns_) {
      ++column_;
    } else {
      wrapPending_ = true;
    }
  }
}

void DosConsole::newLine() {
  wrapPending_ = false;
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  // The bottom line: the page moves up one line, and the new line is blank
  // in light grey on black, ready for whatever comes next.
  VideoCallOnly(0x0601, Word(kLightGreyOnBlack, 0), 0,
        Word(static_cast<std::uint8_t>(rows_ - 1), static_cast<std::uint8_t>(columns_ - 1)));
}

std::optional<int> DosConsole::cursorColumn() {
  if (!toScreen_) return std::nullopt;
  if (wrapPending_) return columns_;  // the line is full
  return Int10(0x0300, Word(page_, 0)).dl();
}

namespace {

bool IsFile(std::uint16_t handle) {
  DosResult<std::uint16_t> info = DeviceInformation(handle);
  return info && (*info.value & kIsDevice) == 0;
}

// What DOS keeps of an open file, in its system file table: the entry that
// a handle of the program stands for (its number in the program's handle
// table, at PSP offset 34h), its layout by the DOS version.
struct TableEntry {
  std::uint16_t segment = 0, offset = 0;
  std::uint8_t placeAt = 0;  // where the file's directory sector begins
};

std::uint16_t FarWord(std::uint16_t segment, std::uint16_t offset) {
  return static_cast<std::uint16_t>(bbneat_far_byte(segment, offset) |
                                    bbneat_far_byte(segment, offset + 1) << 8);
}

std::optional<TableEntry> EntryOf(std::uint16_t handle) {
  std::uint8_t number =
      bbneat_far_byte(bbneat_handle_table[1], static_cast<std::uint16_t>(bbneat_handle_table[0] + handle));
  // DOS 4 and later (and FreeDOS, whatever version it reports): 3Bh bytes
  // an entry, the directory sector a double word at 1Bh; DOS 3.1 to 3.3:
  // 35h, a word at 1Dh.
  Registers reported = DosCall(0x3000);
  Registers actual = DosCall(0x3306);
  bool dos4 = reported.al() >= 4 || (actual.al() != 0xFF && actual.bx >= 4);
  TableEntry entry{0, 0, static_cast<std::uint8_t>(dos4 ? 0x1B : 0x1D)};
  std::uint16_t size = dos4 ? 0x3B : 0x35;
  Registers lists = DosCall(0x5200);  // ES:BX+4 holds the table's first block
  std::uint16_t segment = FarWord(lists.es, lists.bx + 6);
  std::uint16_t offset = FarWord(lists.es, lists.bx + 4);
  while (number != 0xFF && offset != 0xFFFF) {
    std::uint16_t count = FarWord(segment, offset + 4);
    if (number < count) {
      entry.segment = segment;
      entry.offset = static_cast<std::uint16_t>(offset + 6 + number * size);
      return entry;
    }
    number = static_cast<std::uint8_t>(number - count);
    std::uint16_t next = FarWord(segment, offset);
    segment = FarWord(segment, offset + 2);
    offset = next;
  }
  return std::nullopt;
}

// The file's place as the entry tells it: its drive, the sector and slot
// of its directory entry and its name there (from 1Fh to 2Ah). DOSBox
// keeps nothing in the table: an entry with no name tells no place.
bool SamePlace(const TableEntry& a, const TableEntry& b, bool& told) {
  told = bbneat_far_byte(a.segment, a.offset + 0x20) > ' ';
  bool same = ((bbneat_far_byte(a.segment, a.offset + 5) ^ bbneat_far_byte(b.segment, b.offset + 5)) &
               0x3F) == 0;
  for (std::uint8_t at = a.placeAt; at <= 0x2A; ++at) {
    same = same && bbneat_far_byte(a.segment, a.offset + at) == bbneat_far_byte(b.segment, b.offset + at);
  }
  return same;
}

// Whether a standard handle is a file that is this one. DOS tells by where
// the file's directory entry lies, which it keeps for every open file: the
// file is opened once more by its path, and the two entries compared. Under
// DOSBox, which keeps no such table, an open handle tells only its file's
// length and time stamp, which any two empty files made in the same two
// seconds share (a history made by this run and the log the shell has just
// made for its output): there an empty file is told from none, lest the
// console's text be lost.
bool Reaches(std::uint16_t handle, const KnownFile& known) {
  if (!IsFile(handle)) return false;
  std::optional<TableEntry> output = EntryOf(handle);
  DosResult<std::uint16_t> opened = OpenHandle(DosPath(known.path), kReadDenyNone);
  if (output && opened) {
    std::optional<TableEntry> file = EntryOf(*opened.value);
    bool told = false;
    bool same = file && SamePlace(*output, *file, told);
    CloseHandle(*opened.value);
    if (told) return same;
  }
  if (!known.identity || known.identity->length == 0) return false;
  std::optional<FileIdentity> identity = IdentityOf(handle);
  return identity && identity->length == known.identity->length &&
         identity->modified == known.identity->modified;
}

}  // namespace

bool DosConsole::textMayReachAFile() { return IsFile(kStandardOutput) || IsFile(kStandardError); }

void DosConsole::keepTextOutOf(const KnownFile& file) {
  dropOutput_ = dropOutput_ || Reaches(kStandardOutput, file);
  dropError_ = dropError_ || Reaches(kStandardError, file);
}

void DosConsole::reportEscapedFailure(std::string_view what) {
  if (dropError_) return;
  // The last word: nowhere is left to tell of its failure.
  (void)(WriteAll(kStandardError, "bbneat: "sv) && WriteAll(kStandardError, what) &&
         WriteAll(kStandardError, "\r\n"sv));
}

}  // namespace bbneat::dos

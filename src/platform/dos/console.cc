#include "platform/dos/console.h"

#include "platform/dos/far_memory.h"
#include "platform/dos/handle.h"
#include "platform/dos/interrupt.h"

namespace bbneat::dos {

using namespace std::string_view_literals;
namespace {

constexpr std::uint16_t kStandardOutput = 1;
constexpr std::uint16_t kStandardError = 2;
constexpr std::uint8_t kLightGreyOnBlack = 0x07;

}  // namespace

DosConsole::DosConsole() {
  DosResult<std::uint16_t> info = DeviceInformation(kStandardOutput);
  toTerminal_ = info && (*info.value & kIsDevice) && (*info.value & kIsConsoleOutput);
  Wide mode = WideInt10(0x0F00);  // AH: columns, BH: the page shown
  columns_ = mode.ah();
  page_ = mode.bh();
  // EGA and later tell the number of rows; older adapters leave DL as it
  // was, which is their only size, 25 rows.
  Brief font = Int10(0x1130, 0, 0, 24);
  rows_ = static_cast<std::uint8_t>(font.dl() + 1);
  if (columns_ == 0) columns_ = 80;
}

// Moves the page's text up, the lines that come in blank in light grey on
// black; no lines at all blanks the whole page.
void DosConsole::scrollUp(std::uint8_t lines) {
  VideoCallOnly(Word(0x06, lines), Word(kLightGreyOnBlack, 0), 0,
        Word(static_cast<std::uint8_t>(rows_ - 1), static_cast<std::uint8_t>(columns_ - 1)));
}

void DosConsole::placeCursor() { VideoCallOnly(0x0200, Word(page_, 0), 0, Word(row_, column_)); }

bool DosConsole::clear() {
  // The whole page blank, cursor top left.
  scrollUp(0);
  row_ = 0;
  column_ = 0;
  wrapPending_ = false;
  placeCursor();
  attribute_ = kLightGreyOnBlack;
  return true;
}

bool DosConsole::setForeground(int paletteIndex) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF0) | (paletteIndex & 0x0F));
  return true;
}

bool DosConsole::write(std::string_view bytes) {
  if (!toTerminal_) return WriteAll(kStandardOutput, bytes);
  Brief cursor = Int10(0x0300, Word(page_, 0));
  if (cursor.dh() != row_ || cursor.dl() != column_) wrapPending_ = false;  // moved by another
  row_ = cursor.dh();
  column_ = cursor.dl();
  for (char c : bytes) putCharacter(c);
  placeCursor();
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
    placeCursor();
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
  // The bottom line: the page moves up one line, and the new line is blank,
  // ready for whatever comes next.
  scrollUp(1);
}

std::optional<int> DosConsole::cursorColumn() {
  if (!toTerminal_) return std::nullopt;
  if (wrapPending_) return columns_;  // the line is full
  return Int10(0x0300, Word(page_, 0)).dl();
}

namespace {

bool IsFile(std::uint16_t handle) {
  DosResult<std::uint16_t> info = DeviceInformation(handle);
  return info && (*info.value & kIsDevice) == 0;
}

// DOS 4 and later (and FreeDOS, whatever version it reports) keep 3Bh
// bytes an entry of the system file table, the directory's sector a double
// word at 1Bh; DOS 3.1 to 3.3 keep 35h bytes, a word at 1Dh.
bool LaterFileTable() {
  Wide actual = WideInt21(0x3306);  // the version DOS 5 and later do not hide
  return Int21(0x3000).al() >= 4 || (actual.al() != 0xFF && actual.bl() >= 4);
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
  DosResult<std::uint16_t> opened = OpenHandle(DosPath(known.path), kReadDenyNone);
  if (opened) {
    bool later = LaterFileTable();
    std::uint8_t size = later ? 0x3B : 0x35;
    std::uint32_t output = bbneat_file_table_entry(handle, size);
    std::uint32_t file = bbneat_file_table_entry(*opened.value, size);
    std::uint32_t same = output != 0 && file != 0 ? bbneat_same_file_place(output, file, later ? 0x1B : 0x1D) : 2;
    CloseHandle(*opened.value);
    if (same != 2) return same == 1;
  }
  if (!known.identity || known.identity->length == 0) return false;
  std::optional<FileIdentity> identity = IdentityOf(handle);
  return identity && identity->length == known.identity->length &&
         identity->modified == known.identity->modified;
}

}  // namespace

bool DosConsole::reaches(StandardStream stream, const KnownFile& file) {
  static_assert(static_cast<int>(StandardStream::output) == kStandardOutput &&
                static_cast<int>(StandardStream::error) == kStandardError);
  return Reaches(static_cast<std::uint16_t>(stream), file);
}

void DosConsole::reportEscapedFailure(std::string_view line) {
  // The last word: nowhere is left to tell of its failure.
  (void)(WriteAll(kStandardError, line) && WriteAll(kStandardError, "\r\n"sv));
}

}  // namespace bbneat::dos

#include "platform/dos/console.h"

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
  Registers mode{.ax = 0x0F00};  // AH: columns, BH: the page shown
  IntCall(0x10, mode);
  columns_ = mode.ah();
  page_ = mode.bh();
  // EGA and later tell the number of rows; older adapters leave DL as it
  // was, which is their only size, 25 rows. (The font information comes
  // with ES:BP, which the call gives back in the registers alone.)
  Registers font{.ax = 0x1130, .dx = 24};
  IntCall(0x10, font);
  rows_ = static_cast<std::uint8_t>(font.dl() + 1);
  if (columns_ == 0) columns_ = 80;
}

// Moves the page's text up, the lines that come in blank in light grey on
// black; no lines at all blanks the whole page.
void DosConsole::scrollUp(std::uint8_t lines) {
  Registers r{.ax = Word(0x06, lines), .bx = Word(kLightGreyOnBlack, 0),
              .dx = Word(static_cast<std::uint8_t>(rows_ - 1), static_cast<std::uint8_t>(columns_ - 1))};
  IntCall(0x10, r);
}

void DosConsole::placeCursor() {
  Registers r{.ax = 0x0200, .bx = Word(page_, 0), .dx = Word(row_, column_)};
  IntCall(0x10, r);
}

DosConsole::Place DosConsole::cursor() const {
  Registers r{.ax = 0x0300, .bx = Word(page_, 0)};  // DH: the row, DL: the column
  IntCall(0x10, r);
  return {r.dh(), r.dl()};
}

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
  Place at = cursor();
  if (at.row != row_ || at.column != column_) wrapPending_ = false;  // moved by another
  row_ = at.row;
  column_ = at.column;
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
    Registers r{.ax = Word(0x09, static_cast<std::uint8_t>(c)), .bx = Word(page_, attribute_), .cx = 1};
    IntCall(0x10, r);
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
  return cursor().column;
}

std::optional<FileHandle> DosConsole::fileOf(StandardStream stream) {
  static_assert(static_cast<int>(StandardStream::output) == kStandardOutput &&
                static_cast<int>(StandardStream::error) == kStandardError);
  auto handle = static_cast<std::uint16_t>(stream);
  DosResult<std::uint16_t> info = DeviceInformation(handle);
  if (!info || (*info.value & kIsDevice)) return std::nullopt;
  return FileHandle{handle};
}

void DosConsole::reportEscapedFailure(std::string_view line) {
  // The last word: nowhere is left to tell of its failure.
  (void)(WriteAll(kStandardError, line) && WriteAll(kStandardError, "\r\n"sv));
}

}  // namespace bbneat::dos

// CPROBE.COM: starts a DOS program the way a board's event would and records
// what it leaves on the screen, for the end-to-end tests on the host.
//
//   CPROBE control-file
//
// The control file has six lines:
//   1. the program to start (a full name, C:\BBNEAT.COM)
//   2. its command tail, exactly (leading blanks kept), at most 126 bytes
//   3. a file to send its standard output to, or nothing for the console;
//      "<" before the name sends it to an existing file opened for reading
//      only, where every write fails
//   4. the standard handles to close before it starts ("12"), or nothing
//   5. the break-checking setting to give it: 0 or 1
//   6. the dump file to write
// Before the start the screen is filled with a pattern that no program
// writes (white on blue letters) and the cursor put at row 10, column 5.
// The dump then holds, in bytes, the state before the start, whether EXEC
// failed (1) and the exit code, and the state after it. A state is the
// break setting, the cursor's row and column, the rows and columns, and
// every cell of the page as character and attribute, row by row.
#include <cstdint>
#include <string_view>

#include "platform/dos/handle.h"
#include "platform/dos/interrupt.h"

extern "C" const unsigned char bbneat_command_tail[128];
// From the linker script: the memory this program keeps while the other runs.
extern "C" const char __program_paragraphs[];

namespace {

using namespace bbneat::dos;

constexpr std::uint8_t kPatternAttribute = 0x1E;
constexpr std::uint8_t kPatternRow = 10;
constexpr std::uint8_t kPatternColumn = 5;

char control[1024];
std::uint8_t dump[16 + 4 * 132 * 60];
std::size_t dumped = 0;

void Put(std::uint8_t byte) {
  if (dumped < sizeof dump) dump[dumped++] = byte;
}

void Say(std::string_view text) { WriteAll(2, text); }

// The control file's lines, without their line ends.
struct Lines {
  std::string_view line[6];
};

Lines ReadControl(const DosPath& name) {
  Lines lines;
  DosResult<std::uint16_t> file = OpenHandle(name, kReadDenyNone);
  if (!file) return lines;
  DosResult<std::uint16_t> read = ReadHandle(*file.value, control, sizeof control);
  CloseHandle(*file.value);
  std::string_view rest(control, read ? *read.value : 0);
  for (std::string_view& line : lines.line) {
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) end = rest.size();
    line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    rest.remove_prefix(end == rest.size() ? end : end + 1);
  }
  return lines;
}


struct Screen {
  std::uint8_t page, rows, columns;
};

Screen CurrentScreen() {
  Registers mode = VideoCall(0x0F00);
  Registers font = VideoCall(0x1130, 0, 0, 24);
  return {mode.bh(), static_cast<std::uint8_t>(font.dl() + 1), mode.ah()};
}

void FillWithPattern(const Screen& s) {
  for (std::uint8_t row = 0; row < s.rows; ++row) {
    VideoCall(0x0200, Word(s.page, 0), 0, Word(row, 0));
    VideoCall(Word(0x09, static_cast<std::uint8_t>('A' + row % 26)), Word(s.page, kPatternAttribute),
          s.columns);
  }
  VideoCall(0x0200, Word(s.page, 0), 0, Word(kPatternRow, kPatternColumn));
}

void PutCells(const Screen& s);

void PutState(const Screen& s) {
  Put(DosCall(0x3300).dl());
  Registers cursor = VideoCall(0x0300, Word(s.page, 0));
  Put(cursor.dh());
  Put(cursor.dl());
  Put(s.rows);
  Put(s.columns);
  PutCells(s);
  VideoCall(0x0200, Word(s.page, 0), 0, Word(cursor.dh(), cursor.dl()));
}

void PutCells(const Screen& s) {
  for (std::uint8_t row = 0; row < s.rows; ++row) {
    for (std::uint8_t column = 0; column < s.columns; ++column) {
      VideoCall(0x0200, Word(s.page, 0), 0, Word(row, column));
      Registers cell = VideoCall(0x0800, Word(s.page, 0));
      Put(cell.al());
      Put(cell.ah());
    }
  }
}

// The parameter block of EXEC (4B00h).
struct ExecParameters {
  std::uint16_t environment = 0;  // a copy of this program's
  std::uint16_t tailOffset, tailSegment;
  std::uint16_t fcb1Offset, fcb1Segment;
  std::uint16_t fcb2Offset, fcb2Segment;
} __attribute__((packed));

unsigned char tail[128];
unsigned char emptyFcb[16];

// Starts the program; gives its exit code, or nothing when EXEC failed.
DosResult<std::uint16_t> Start(const DosPath& program, std::string_view commandTail) {
  std::size_t length = commandTail.size() < 126 ? commandTail.size() : 126;
  tail[0] = static_cast<unsigned char>(length);
  for (std::size_t i = 0; i < length; ++i) tail[1 + i] = static_cast<unsigned char>(commandTail[i]);
  tail[1 + length] = '\r';
  ExecParameters parameters;
  parameters.tailOffset = Near(tail);
  parameters.fcb1Offset = parameters.fcb2Offset = Near(emptyFcb);
  parameters.tailSegment = parameters.fcb1Segment = parameters.fcb2Segment = bbneat_program_segment;
  Registers r = ProgramRegisters();
  r.ax = 0x4B00;
  r.dx = Near(program.text());
  r.bx = Near(&parameters);
  Registers out = IntCall(0x21, r);
  if (out.carry()) return {std::nullopt, out.ax};
  return {DosCall(0x4D00).ax, 0};
}

}  // namespace

int main(int, char**) {
  std::string_view ownTail(reinterpret_cast<const char*>(bbneat_command_tail + 1), bbneat_command_tail[0]);
  // The last word: DOSBox's LOADFIX hands on its whole line, this
  // program's name included.
  while (!ownTail.empty() && ownTail.back() == ' ') ownTail.remove_suffix(1);
  std::size_t lastBlank = ownTail.rfind(' ');
  if (lastBlank != std::string_view::npos) ownTail.remove_prefix(lastBlank + 1);
  Lines lines = ReadControl(DosPath(ownTail));
  if (lines.line[0].empty() || lines.line[5].empty()) {
    Say("CPROBE: no program or dump file in the control file\r\n");
    return 2;
  }
  // Keep only this program's own memory, so the other fits beside it.
  Registers shrink = ProgramRegisters();
  shrink.ax = 0x4A00;
  shrink.bx = Near(__program_paragraphs);
  IntCall(0x21, shrink);

  Screen screen = CurrentScreen();
  DosCall(0x3301, 0, 0, lines.line[4] == "1" ? 1 : 0);
  FillWithPattern(screen);
  PutState(screen);

  DosResult<std::uint16_t> savedOutput;
  if (!lines.line[2].empty()) {
    std::string_view name = lines.line[2];
    bool refusingWrites = name.front() == '<';
    if (refusingWrites) name.remove_prefix(1);
    DosResult<std::uint16_t> file =
        refusingWrites ? OpenHandle(DosPath(name), kReadDenyNone) : CreateOrTruncate(DosPath(name));
    if (!file) {
      Say("CPROBE: cannot create the output file\r\n");
      return 2;
    }
    savedOutput = DosResult<std::uint16_t>{DosCall(0x4500, 1).ax, 0};
    DosCall(0x4600, *file.value, 1);
    CloseHandle(*file.value);
  }
  for (char handle : lines.line[3]) CloseHandle(static_cast<std::uint16_t>(handle - '0'));

  DosResult<std::uint16_t> exitCode = Start(DosPath(lines.line[0]), lines.line[1]);

  if (savedOutput) {
    DosCall(0x4600, *savedOutput.value, 1);
    CloseHandle(*savedOutput.value);
  }
  Put(exitCode ? 0 : 1);
  Put(exitCode ? static_cast<std::uint8_t>(*exitCode.value) : 0);
  PutState(screen);

  DosResult<std::uint16_t> file = CreateOrTruncate(DosPath(lines.line[5]));
  if (!file || !WriteAll(*file.value, std::string_view(reinterpret_cast<const char*>(dump), dumped))) {
    Say("CPROBE: cannot write the dump file\r\n");
    return 2;
  }
  CloseHandle(*file.value);
  return 0;
}

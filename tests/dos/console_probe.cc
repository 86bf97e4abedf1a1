// CPROBE.COM: starts a DOS program the way a board's event would and records
// what it leaves on the screen, for the end-to-end tests on the host.
//
//   CPROBE control-file
//
// The control file has eleven lines:
//   1. the program to start (a full name, C:\BBNEAT.COM)
//   2. its command tail, exactly (leading blanks kept), at most 126 bytes
//   3. a file to send its standard output to, or nothing for the console;
//      "<" before the name sends it to an existing file opened for reading
//      only, where every write fails; ">" to the end of an existing file
//      opened for writing only, as FreeCOM's ">>" does; "0" to an existing
//      file opened so and emptied by a write of no bytes, as a launcher
//      may; "+" to a new file that begins with the probe's own line,
//      kProbeLine, as a board's log is never empty
//   4. the standard handles to close before it starts ("12"), or nothing
//   5. the break-checking setting to give it: 0 or 1
//   6. the dump file to write
//   7. break keys to press at its first DOS call (probe_hook.S): "C" for
//      Ctrl-C, "B" for Ctrl-Break, or nothing
//   8. how many entries of DOS's file table (FILES=) to leave free for it,
//      the others taken by handles of the probe's own that it does not
//      inherit; or nothing to take none
//   9. the kilobytes of memory to leave it: a hole of that size, with a
//      block of the probe's filled with a pattern above it up to 64 KB
//      past the hole's start, and the rest of memory taken; or nothing
//  10. from which of its closes (3Eh) on each close fails (probe_hook.S),
//      1 to 255; or nothing
//  11. a handle to leave it holding a file, opened for reading and
//      writing: "19:A:\DATA\NEAT.ANS"; or nothing
// Before the start the screen is filled with a pattern that no program
// writes (white on blue letters) and the cursor put at row 10, column 5.
// While it runs, probe_hook.S stands in front of DOS. The dump then holds,
// in bytes, the state before the start; whether EXEC failed (1), the exit
// code and how the program ended (DOS's termination type); the DOS function
// during which a break key reached the Ctrl-C handler the program inherited
// (0 for none, and none once it calls its exit); how many keys were left in
// the keyboard buffer and whether the BIOS's break bit was still set; how
// many writes went to the clock device, and how many closes it made; how
// many bytes of the pattern
// above the hole changed (at most 254; 255: DOS's chain of memory blocks
// was found broken); then the state after it. A state is the break
// setting, the DOS version (major, minor), the Ctrl-C and critical-error
// vectors (INT 23h and 24h, segment and offset, low byte first), the disk
// transfer address (segment and offset), the date
// and time (year as two bytes, month, day, hour, minute, second and
// hundredths), the cursor's row and column, the rows and columns, and every
// cell of the page as character and attribute, row by row.
#include <cstdint>
#include <string_view>

#include "platform/dos/handle.h"
#include "platform/dos/interrupt.h"
#include "probe_calls.h"

extern "C" const unsigned char bbneat_command_tail[128];
// From the linker script: the memory this program keeps while the other runs.
extern "C" const char __program_paragraphs[];
// From probe_hook.S.
extern "C" std::uint32_t probe_previous_dos;
extern "C" char probe_keys[8];
extern "C" std::uint8_t probe_stage, probe_noting, probe_break_function, probe_clock_writes;
extern "C" std::uint8_t probe_failing_closes_from, probe_closes;
extern "C" const char probe_dos_hook[], probe_note_break[];
extern "C" std::uint32_t probe_take_break_bit();
extern "C" void probe_fill_far(std::uint16_t segment, std::uint16_t paragraphs);
extern "C" std::uint32_t probe_far_changed(std::uint16_t segment, std::uint16_t paragraphs);

namespace {

using namespace bbneat::dos;
using namespace bbneat::dos::probe;

constexpr std::string_view kProbeLine = "CPROBE.COM's own line\r\n";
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
  std::string_view line[11];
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

void PutWord(std::uint16_t word) {
  Put(static_cast<std::uint8_t>(word));
  Put(static_cast<std::uint8_t>(word >> 8));
}

Registers GetVector(std::uint8_t number) { return DosCall(Word(0x35, number)); }

void SetVector(std::uint8_t number, std::uint16_t segment, std::uint16_t offset) {
  Registers r{.ax = Word(0x25, number), .dx = offset, .ds = segment};
  IntCall(0x21, r);
}

void PutState(const Screen& s) {
  Put(DosCall(0x3300).dl());
  Registers version = DosCall(0x3000);
  Put(version.al());
  Put(version.ah());
  for (std::uint8_t vector : {0x23, 0x24}) {
    Registers handler = GetVector(vector);
    PutWord(handler.es);
    PutWord(handler.bx);
  }
  Registers dta = DosCall(0x2F00);
  PutWord(dta.es);
  PutWord(dta.bx);
  Registers date = DosCall(0x2A00);
  PutWord(date.cx);
  Put(date.dh());
  Put(date.dl());
  Registers time = DosCall(0x2C00);
  Put(static_cast<std::uint8_t>(time.cx >> 8));
  Put(static_cast<std::uint8_t>(time.cx));
  Put(time.dh());
  Put(time.dl());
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

// Handles on the null device that the program does not inherit (open mode
// bit 7), each an entry of DOS's file table.
std::uint16_t takenHandles[64];
std::size_t taken = 0;

// Takes every entry of DOS's file table but `free`; false when it cannot.
// Room for the handles first, past the 20 of the program segment prefix.
bool LeaveFree(std::size_t free) {
  if (DosCall(0x6700, sizeof takenHandles / sizeof takenHandles[0] + 5).carry()) return false;
  const DosPath null("NUL");
  while (taken < sizeof takenHandles / sizeof takenHandles[0]) {
    DosResult<std::uint16_t> handle = OpenHandle(null, 0xC0);
    if (!handle) break;
    takenHandles[taken++] = *handle.value;
  }
  if (taken == sizeof takenHandles / sizeof takenHandles[0] || taken < free) return false;
  for (; free > 0; --free) CloseHandle(takenHandles[--taken]);
  return true;
}

// The memory around the hole left for the program: the block above it,
// which holds the pattern, and the rest of memory.
struct Hole {
  std::uint16_t guard = 0, guardParagraphs = 0, rest = 0;
};
Hole hole;

// Leaves the largest free block `kilobytes` long, right below the guard.
// DOS gives a .COM program the largest free block.
bool LeaveHole(std::uint16_t kilobytes) {
  std::uint16_t paragraphs = static_cast<std::uint16_t>(kilobytes * 64);
  Registers below = DosCall(0x4800, paragraphs);
  hole.guardParagraphs = static_cast<std::uint16_t>(0x1000 - paragraphs + 0x40);
  Registers guard = DosCall(0x4800, hole.guardParagraphs);
  Registers largest = DosCall(0x4800, 0xFFFF);
  Registers rest = DosCall(0x4800, largest.bx);
  if (below.carry() || guard.carry() || rest.carry()) return false;
  hole.guard = guard.ax;
  hole.rest = rest.ax;
  probe_fill_far(hole.guard, hole.guardParagraphs);
  Registers freed{.ax = 0x4900, .es = below.ax};
  IntCall(0x21, freed);
  return !freed.carry();
}

bool Free(std::uint16_t segment) {
  Registers freed{.ax = 0x4900, .es = segment};
  IntCall(0x21, freed);
  return !freed.carry();
}

// The bytes of the pattern changed, at most 254; 255: DOS's chain of
// memory blocks is broken.
std::uint8_t HoleChanged() {
  if (hole.guard == 0) return 0;
  std::uint32_t changed = probe_far_changed(hole.guard, hole.guardParagraphs);
  if (!Free(hole.guard) || !Free(hole.rest)) return 255;
  return static_cast<std::uint8_t>(changed < 254 ? changed : 254);
}

// What the keyboard was left holding once the program had ended.
struct KeysLeft {
  std::uint8_t count = 0;
  std::uint8_t breakBit = 0;
};
KeysLeft keysLeft;

// Empties the keyboard buffer and the BIOS's break bit, through the BIOS
// alone: a DOS call would meet a key left there itself.
void TakeKeysLeft() {
  keysLeft.breakBit = static_cast<std::uint8_t>(probe_take_break_bit());
  while ((Call(0x16, 0x0100).flags & 0x40) == 0) {  // ZF clear: a key waits
    Call(0x16, 0x0000);
    ++keysLeft.count;
  }
}

// Starts the program; gives its exit code and termination type (AL and AH
// of 4Dh), or nothing when EXEC failed.
DosResult<std::uint16_t> Start(const DosPath& program, std::string_view commandTail) {
  std::size_t length = commandTail.size() < 126 ? commandTail.size() : 126;
  tail[0] = static_cast<unsigned char>(length);
  for (std::size_t i = 0; i < length; ++i) tail[1 + i] = static_cast<unsigned char>(commandTail[i]);
  tail[1 + length] = '\r';
  ExecParameters parameters;
  parameters.tailOffset = Near(tail);
  parameters.fcb1Offset = parameters.fcb2Offset = Near(emptyFcb);
  parameters.tailSegment = parameters.fcb1Segment = parameters.fcb2Segment = bbneat_program_segment;
  Registers exec{.ax = 0x4B00, .bx = Near(&parameters), .dx = Near(program.text())};
  IntCall(0x21, exec);
  TakeKeysLeft();
  if (exec.carry()) return {std::nullopt, exec.ax};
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
  Registers shrink{.ax = 0x4A00, .bx = Near(__program_paragraphs)};
  IntCall(0x21, shrink);

  Screen screen = CurrentScreen();
  DosCall(0x3301, 0, 0, lines.line[4] == "1" ? 1 : 0);
  FillWithPattern(screen);
  PutState(screen);

  DosResult<std::uint16_t> savedOutput;
  if (!lines.line[2].empty()) {
    std::string_view name = lines.line[2];
    char how = name.front();
    if (how == '<' || how == '>' || how == '0' || how == '+') name.remove_prefix(1);
    DosResult<std::uint16_t> file =
        how == '<'                ? OpenHandle(DosPath(name), kReadDenyNone)
        : how == '>' || how == '0' ? OpenHandle(DosPath(name), kWriteDenyNone)
                                  : CreateOrTruncate(DosPath(name));
    bool ready = static_cast<bool>(file);
    if (ready && how == '>') ready = static_cast<bool>(SeekHandle(*file.value, 2, 0));
    if (ready && how == '0') ready = static_cast<bool>(WriteHandle(*file.value, nullptr, 0));
    if (ready && how == '+') ready = WriteAll(*file.value, kProbeLine);
    if (!ready) {
      Say("CPROBE: cannot create the output file\r\n");
      return 2;
    }
    savedOutput = DosResult<std::uint16_t>{DosCall(0x4500, 1).ax, 0};
    DosCall(0x4600, *file.value, 1);
    CloseHandle(*file.value);
  }
  for (char handle : lines.line[3]) CloseHandle(static_cast<std::uint16_t>(handle - '0'));

  // The file to leave in a handle, and what that handle held before, to
  // put back after.
  std::uint16_t held = 0xFFFF;
  DosResult<std::uint16_t> heldBefore;
  if (std::size_t colon = lines.line[10].find(':'); colon != std::string_view::npos) {
    held = 0;
    for (char digit : lines.line[10].substr(0, colon)) held = static_cast<std::uint16_t>(held * 10 + (digit - '0'));
    DosResult<std::uint16_t> file = OpenHandle(DosPath(lines.line[10].substr(colon + 1)), kReadWriteDenyNone);
    if (!file) {
      Say("CPROBE: cannot open the file to hold\r\n");
      return 2;
    }
    Registers before = DosCall(0x4500, held);
    if (!before.carry()) heldBefore = DosResult<std::uint16_t>{before.ax, 0};
    ForceDuplicate(*file.value, held);
    if (*file.value != held) CloseHandle(*file.value);
  }

  if (!lines.line[7].empty() &&
      !LeaveFree(static_cast<std::size_t>(lines.line[7].front() - '0'))) {
    Say("CPROBE: cannot take the file table\r\n");
    return 2;
  }
  std::uint16_t kilobytes = 0;
  for (char digit : lines.line[8]) kilobytes = static_cast<std::uint16_t>(kilobytes * 10 + (digit - '0'));
  if (kilobytes > 0 && !LeaveHole(kilobytes)) {
    Say("CPROBE: cannot leave the hole in memory\r\n");
    return 2;
  }
  Registers savedDos = GetVector(0x21);
  Registers savedBreak = GetVector(0x23);
  std::string_view keys = lines.line[6].substr(0, sizeof probe_keys - 1);
  for (std::size_t i = 0; i < keys.size(); ++i) probe_keys[i] = keys[i];
  probe_stage = keys.empty() ? 0 : 1;
  for (char digit : lines.line[9]) {
    probe_failing_closes_from = static_cast<std::uint8_t>(probe_failing_closes_from * 10 + (digit - '0'));
  }
  probe_noting = 1;
  probe_previous_dos = static_cast<std::uint32_t>(savedDos.es) << 16 | savedDos.bx;
  SetVector(0x23, bbneat_program_segment, Near(probe_note_break));
  SetVector(0x21, bbneat_program_segment, Near(probe_dos_hook));
  DosResult<std::uint16_t> exitCode = Start(DosPath(lines.line[0]), lines.line[1]);
  SetVector(0x21, savedDos.es, savedDos.bx);
  SetVector(0x23, savedBreak.es, savedBreak.bx);
  while (taken > 0) CloseHandle(takenHandles[--taken]);

  if (savedOutput) {
    DosCall(0x4600, *savedOutput.value, 1);
    CloseHandle(*savedOutput.value);
  }
  if (heldBefore) {
    ForceDuplicate(*heldBefore.value, held);
    CloseHandle(*heldBefore.value);
  } else if (held != 0xFFFF) {
    CloseHandle(held);
  }
  Put(exitCode ? 0 : 1);
  PutWord(exitCode ? *exitCode.value : 0);
  Put(probe_break_function);
  Put(keysLeft.count);
  Put(keysLeft.breakBit);
  Put(probe_clock_writes);
  Put(probe_closes);
  Put(HoleChanged());
  PutState(screen);

  DosResult<std::uint16_t> file = CreateOrTruncate(DosPath(lines.line[5]));
  if (!file || !WriteAll(*file.value, std::string_view(reinterpret_cast<const char*>(dump), dumped))) {
    Say("CPROBE: cannot write the dump file\r\n");
    return 2;
  }
  CloseHandle(*file.value);
  return 0;
}

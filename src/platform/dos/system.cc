// The process under DOS, set up for one run and put back after it: break
// keys cannot stop the run, a disk or device error fails the call that met
// it instead of asking "Abort, Retry, Fail?" in the middle of a nightly
// event, and no file of the run can take the number of a standard handle.
#include <cstdint>

#include "platform/dos/console.h"
#include "platform/dos/file_system.h"
#include "platform/dos/handle.h"
#include "platform/dos/interrupt.h"
#include "platform/system.h"

// The command tail of the program segment prefix: a length byte, then the
// text as typed after the program's name, ended by a carriage return. And
// the segment of the program's copy of the environment.
extern "C" const unsigned char bbneat_command_tail[128];
extern "C" const std::uint16_t bbneat_environment_segment;

namespace bbneat {

using namespace std::string_view_literals;
namespace {

using dos::IntCall;
using dos::Registers;
using dos::SetBreakChecking;
using dos::Word;

struct Vector {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

Vector GetVector(std::uint8_t number) {
  Registers r{.ax = Word(0x35, number)};  // ES:BX: the handler
  IntCall(0x21, r);
  return {r.es, r.bx};
}

void SetVector(std::uint8_t number, Vector handler) {
  Registers r{.ax = Word(0x25, number), .dx = handler.offset, .ds = handler.segment};
  IntCall(0x21, r);
}

Vector OwnHandler(const char* handler) { return {dos::bbneat_program_segment, dos::Near(handler)}; }

std::uint8_t BreakChecking() {
  Registers r{.ax = 0x3300};
  IntCall(0x21, r);
  return r.dl();
}

// A program may be started with a standard handle closed (its parent closed
// it before EXEC). DOS gives the next open the lowest free handle, so the
// history would take that number and the console's text would be written
// into it. Each closed one is opened on the null device first.
void FillClosedStandardHandles() {
  const dos::DosPath null("NUL"sv);
  for (std::uint16_t handle = 0; handle <= 2; ++handle) {
    dos::DosResult<std::uint16_t> info = dos::DeviceInformation(handle);
    if (info || info.error != dos::kInvalidHandle) continue;
    dos::DosResult<std::uint16_t> opened = dos::OpenHandle(null, dos::kReadWrite);
    if (opened && *opened.value != handle) dos::CloseHandle(*opened.value);
  }
}

// The text after the program's name, exactly as DOS keeps it, where it
// keeps it.
Invocation RawArgumentText() {
  std::size_t length = bbneat_command_tail[0];
  if (length > sizeof bbneat_command_tail - 1) length = sizeof bbneat_command_tail - 1;
  return {{reinterpret_cast<const char*>(bbneat_command_tail + 1), length},
          length > kLongestCommandLine};
}

// The value of the BBNEAT variable in the environment block: strings of
// NAME=value, each ended by a NUL, the last followed by another NUL. Its
// first kLongestSwitches characters, a byte each, go into `into`; the
// result tells whether there were more.
using DosSwitchesText = FixedText<kLongestSwitches>;

bool ReadSwitches(DosSwitchesText& into) {
  constexpr char kName[] = "BBNEAT=";
  std::uint16_t segment = bbneat_environment_segment;
  std::uint16_t at = 0;
  auto byteAt = [segment](std::uint16_t offset) {
    char c;
    dos::bbneat_far_copy(dos::Far(segment, offset), dos::FarOf(&c), 1);
    return c;
  };
  while (char c = byteAt(at)) {
    std::uint16_t matched = 0;
    while (kName[matched] != '\0' && c == kName[matched]) {
      c = byteAt(++at);
      ++matched;
    }
    bool found = kName[matched] == '\0';
    bool tooLong = false;
    for (; c != '\0'; c = byteAt(++at)) {
      if (found && !into.push_back(c)) tooLong = true;
    }
    if (found) return tooLong;
    ++at;
  }
  return false;
}

}  // namespace

int RunOnSystem(int, char**, RunFunction run, RunRoom& room) {
  // A break key may be waiting already. With checking on, DOS looks for one
  // at the start of almost every call and hands it to the Ctrl-C handler
  // this program inherited, the shell's, which stops it: so checking goes
  // off first, by the one call that DOS never checks, and the handlers are
  // set before any call that could meet the key.
  dos::bbneat_break_checking_found = BreakChecking();
  SetBreakChecking(0);
  Vector savedBreakHandler = GetVector(0x23);
  Vector savedCriticalErrorHandler = GetVector(0x24);
  SetVector(0x23, OwnHandler(dos::bbneat_ignore_break));
  SetVector(0x24, OwnHandler(dos::bbneat_fail_critical_error));
  FillClosedStandardHandles();
  int status;
  {
    dos::DosConsole console;
    dos::DosFileSystem files;
    DosSwitchesText switches;
    bool switchesTooLong = ReadSwitches(switches);
    Invocation invocation = RawArgumentText();
    invocation.switches = switches;
    invocation.switchesTooLong = switchesTooLong;
    invocation.slashQuestionAsksForHelp = true;
    invocation.manual = "README.TXT, in the zip BBNEAT.COM came in"sv;
    status = run(console, files, invocation, room);
  }
  dos::GiveTheParentItsTransferArea();
  SetVector(0x24, savedCriticalErrorHandler);
  SetVector(0x23, savedBreakHandler);
  SetBreakChecking(dos::bbneat_break_checking_found);
  return status;
}

}  // namespace bbneat

// CRITPROB.COM: puts bbneat.com's critical-error handler (the one in
// int_call.S, linked in here) before DOS's questions that no disk error can
// be made to ask, and then ends as bbneat.com ends on an internal error.
//
//   CRITPROB result-file
//
// It starts as bbneat.com's run does: the break-checking setting it found
// noted for the handler, checking turned off. Then, for each value of AH
// below, it calls the handler through INT 24h as DOS would (AL the drive,
// DI the error code: drive not ready) and writes three bytes to the result
// file: AH, the AL the handler answered, and the break-checking setting
// afterwards; it turns checking off again before the next. Last, with its
// own Ctrl-C and critical-error handlers set and checking off, it ends the
// way an internal error ends bbneat.com; CPROBE.COM records what that
// leaves of the break-checking setting and of the vectors.
#include <cstdint>

#include "platform/dos/handle.h"
#include "platform/dos/interrupt.h"
#include "probe_calls.h"

extern "C" const unsigned char bbneat_command_tail[128];
extern "C" void __cxa_pure_virtual();

namespace {

using namespace bbneat::dos;
using namespace bbneat::dos::probe;

// The allowed answers in AH: bit 3 fail, bit 4 retry, bit 5 ignore; bit 7 a
// device that is no disk; bits 1 and 2 where on the disk.
constexpr std::uint8_t kQuestions[] = {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30,
                                       0x38, 0x1A, 0x3E, 0x80, 0xB0, 0xB8};

void SetVector(std::uint8_t number, const char* handler) { DosCall(Word(0x25, number), 0, 0, Near(handler)); }

// Break checking's setting (3300h).
std::uint8_t BreakChecking() { return DosCall(0x3300).dl(); }

}  // namespace

int main(int, char**) {
  std::string_view tail(reinterpret_cast<const char*>(bbneat_command_tail + 1), bbneat_command_tail[0]);
  while (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
  DosResult<std::uint16_t> file = CreateOrTruncate(DosPath(tail));
  if (!file) return 2;

  bbneat_break_checking_found = BreakChecking();
  SetVector(0x24, bbneat_fail_critical_error);
  std::uint8_t results[3 * sizeof kQuestions];
  std::size_t written = 0;
  for (std::uint8_t question : kQuestions) {
    SetBreakChecking(0);
    Registers answer{.ax = Word(question, 2), .di = 2};  // drive C:, drive not ready
    IntCall(0x24, answer);
    results[written++] = question;
    results[written++] = answer.al();
    results[written++] = BreakChecking();
  }
  bool saved = WriteAll(*file.value, std::string_view(reinterpret_cast<const char*>(results), written));
  if (!CloseHandle(*file.value) || !saved) return 2;

  SetVector(0x23, bbneat_ignore_break);
  SetBreakChecking(0);
  __cxa_pure_virtual();
  return 3;  // not reached
}

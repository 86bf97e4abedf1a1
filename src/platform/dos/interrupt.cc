#include "platform/dos/interrupt.h"

namespace bbneat::dos {

void SetBreakChecking(std::uint8_t on) {
  Registers r{.ax = 0x3301, .dx = on};
  IntCall(0x21, r);
}

}  // namespace bbneat::dos

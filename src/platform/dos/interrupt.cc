#include "platform/dos/interrupt.h"

namespace bbneat::dos {

// The segment of the parent's program segment prefix, from this one's.
extern "C" const std::uint16_t bbneat_parent_segment;

void SetBreakChecking(std::uint8_t on) {
  Registers r{.ax = 0x3301, .dx = on};
  IntCall(0x21, r);
}

void GiveTheParentItsTransferArea() {
  Registers r{.ax = 0x1A00, .dx = 0x80, .ds = bbneat_parent_segment};
  IntCall(0x21, r);
}

}  // namespace bbneat::dos

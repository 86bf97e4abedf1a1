// Whether a test may fork here: under an emulator the forked child may never
// run (qemu-user's guest, given another build of its C library than its
// loader's, spins for ever in the child), and a test that forks would hang
// rather than fail.
#pragma once

namespace bbneat::testing {

// Forks a child that ends at once, and waits a few seconds for it.
bool ForkWorksHere();

inline constexpr const char* kCannotForkHere =
    "a forked process does not run here (the emulator's guest hangs in its child)";

}  // namespace bbneat::testing

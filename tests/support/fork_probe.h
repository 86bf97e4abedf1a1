// Whether a test may fork here: under an emulator the forked child may never
// run (qemu-user's guest, given another build of its C library than its
// loader's, spins for ever in the child), and a test that forks would hang
// rather than fail.
#pragma once

#include <functional>

namespace bbneat::testing {

// Forks a child that ends at once, and waits a few seconds for it.
bool ForkWorksHere();

// Runs `body` in a child process and gives its exit status, -1 where the
// child could not be made or did not exit: for what must not touch the
// test program's own descriptors or limits.
int InAChild(const std::function<int()>& body);

inline constexpr const char* kCannotForkHere =
    "a forked process does not run here (the emulator's guest hangs in its child)";

}  // namespace bbneat::testing

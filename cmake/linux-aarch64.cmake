# Cross-compiling bbneat for 64-bit ARM Linux (arm64) with Debian's
# g++-aarch64-linux-gnu; tests under qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(BBNEAT_LINUX_TRIPLET aarch64-linux-gnu)
set(BBNEAT_QEMU_NAME qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

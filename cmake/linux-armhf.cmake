# Cross-compiling bbneat for 32-bit ARM Linux with hardware floating point
# (armhf: ARMv7, as on a Raspberry Pi 2 and later) with Debian's
# g++-arm-linux-gnueabihf; tests under qemu-arm-static.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(BBNEAT_LINUX_TRIPLET arm-linux-gnueabihf)
set(BBNEAT_QEMU_NAME qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# What the Linux cross toolchain files share: Debian's cross compilers for
# BBNEAT_LINUX_TRIPLET, and qemu-user (package qemu-user-static) to run what
# they build. The test programs are linked against the cross C++ library,
# which qemu finds under the triplet's directory (-L). The program itself
# needs nothing from there, and runs without -L: qemu would show it that
# directory's listing in place of the real root's.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${BBNEAT_LINUX_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${BBNEAT_LINUX_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${BBNEAT_LINUX_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The loader is told to take every library from there too: where that
# architecture's C library is also installed as a foreign architecture (as
# the Debian cross builds need it), the loader's own search would find
# that one first, in /lib/TRIPLET, a C library of another build than the
# loader, with which a program can hang in fork.
find_program(BBNEAT_QEMU NAMES ${BBNEAT_QEMU_NAME})
if(BBNEAT_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BBNEAT_QEMU} -L /usr/${BBNEAT_LINUX_TRIPLET}
    -E LD_LIBRARY_PATH=/usr/${BBNEAT_LINUX_TRIPLET}/lib
    CACHE STRING "How this machine runs the programs built here")
  set(BBNEAT_PROGRAM_EMULATOR ${BBNEAT_QEMU}
    CACHE STRING "How this machine runs bbneat as built here")
endif()

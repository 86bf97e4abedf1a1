# What both MinGW-w64 toolchain files share: Debian's cross compilers for
# BBNEAT_MINGW_TRIPLET. The "-posix" compilers have the C++ threads that
# GoogleTest needs. Tests run under Wine where it is found, in a Wine of the
# program's own width.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${BBNEAT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BBNEAT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${BBNEAT_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${BBNEAT_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Cross-compiling bbneat.exe for 32-bit Windows with Debian's MinGW-w64
# toolchain (package g++-mingw-w64-i686); tests under 32-bit Wine (wine32
# from Debian's i386 architecture), in a 32-bit Windows prefix of its own.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BBNEAT_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

find_program(BBNEAT_WINE32 NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(BBNEAT_WINE32)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine32.sh
    CACHE STRING "How this machine runs the programs built here")
endif()

# Cross-compiling bbneat.exe for 64-bit Windows with Debian's MinGW-w64
# toolchain (package g++-mingw-w64-x86-64); tests under 64-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BBNEAT_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

find_program(BBNEAT_WINE NAMES wine wine64)
if(BBNEAT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh
    CACHE STRING "How this machine runs the programs built here")
endif()

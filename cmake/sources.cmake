# The core's sources: the program itself, everything but the operating
# system. Every build compiles this one list (CMakeLists.txt for the hosted
# systems, cmake/dos.cmake for DOS), so a file added to the core cannot be
# left out of one of them.
set(BBNEAT_CORE_SOURCES
  src/gate/gate.cc
  src/history/history_reader.cc
  src/history/history_record.cc
  src/main/argument.cc
  src/main/console_lines.cc
  src/main/messages.cc
  src/main/run.cc
  src/main/screen_file.cc
  src/main/switches.cc
  src/numtext/numtext.cc
  src/screen/stats_screen.cc
)
list(TRANSFORM BBNEAT_CORE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)

# The version that `bbneat --version` names, from project() alone.
configure_file(${PROJECT_SOURCE_DIR}/src/main/version.h.in
  ${PROJECT_BINARY_DIR}/generated/main/version.h @ONLY)
set(BBNEAT_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)

// bbneat: writes the board's statistics screen for the latest day of
// history.dat in the current directory to the file named on the command line.
#include <cstdio>
#include <exception>

#include "main/run.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  try {
    std::unique_ptr<bbneat::Console> console = bbneat::OpenSystemConsole();
    std::unique_ptr<bbneat::FileSystem> files = bbneat::OpenSystemFileSystem();
    bbneat::RunBbneat(*console, *files, bbneat::RawArgumentText(argc, argv));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "bbneat: %s\n", failure.what());
  }
  // Board events run this unattended; success and failure are told on the
  // console and in the screen file, never by the exit status.
  return 0;
}

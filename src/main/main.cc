// bbneat: writes the board's statistics screen for the latest day of
// history.dat in the current directory to the file named on the command line.
#include "main/run.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  // 0 whatever became of the run, as board events have always had it,
  // unless the sysop's switches ask the exit status to tell.
  // Out of the stack: a program may be started with one of 16 KB, a third
  // of which the system's start can take.
  static bbneat::RunRoom room;
  return bbneat::RunOnSystem(argc, argv, &bbneat::RunBbneat, room);
}

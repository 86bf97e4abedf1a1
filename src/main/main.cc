// bbneat: writes the board's statistics screen for the latest day of
// history.dat in the current directory to the file named on the command line.
#include "main/run.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  bbneat::RunOnSystem(argc, argv, &bbneat::RunBbneat);
  // Board events run this unattended; success and failure are told on the
  // console and in the screen file, never by the exit status.
  return 0;
}

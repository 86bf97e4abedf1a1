/* The floor: the system calls that a run of bbneat cannot do without, made
 * as simply as C allows, for bench/run.sh to count beside bbneat's. It is
 * not an implementation of bbneat: it makes the same kinds of calls on
 * fixed files in the current directory and looks at nothing it reads. It
 * opens history.dat, takes its length, reads its last complete 45-byte
 * record, opens NEAT.ANS (made if missing), cuts it, writes 760 bytes of
 * zeros, closes both and writes a banner to standard output. The script
 * builds it with `cc -static -O2`, as bbneat is static too. Exits 1 at the
 * first call that fails. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kRecord = 45, kScreen = 760 };

int main(void) {
  static char record[kRecord], screen[kScreen];
  static const char banner[] = "floor\r\nDone...\r\n";
  struct stat status;
  int history = open("history.dat", O_RDONLY);
  if (history < 0 || fstat(history, &status) != 0 || status.st_size < kRecord) return 1;
  off_t last = (status.st_size / kRecord - 1) * kRecord;
  if (pread(history, record, kRecord, last) != kRecord) return 1;
  int screenFile = open("NEAT.ANS", O_WRONLY | O_CREAT, 0666);
  if (screenFile < 0 || ftruncate(screenFile, 0) != 0 ||
      write(screenFile, screen, kScreen) != kScreen) {
    return 1;
  }
  if (close(history) != 0 || close(screenFile) != 0) return 1;
  return write(STDOUT_FILENO, banner, sizeof banner - 1) == sizeof banner - 1 ? 0 : 1;
}

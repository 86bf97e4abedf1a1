// Writes the sample data directory's history.dat: a year of days ending on
// the sample day that the README shows.
#include <cstdio>

#include "support/history_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_history OUTPUT\n");
    return 2;
  }
  std::string bytes = bbneat::testing::HistoryOf(365, bbneat::testing::SampleDay());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}

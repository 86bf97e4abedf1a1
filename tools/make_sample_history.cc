// Writes a history.dat: by default the sample data directory's, a year of
// days ending on the sample day that the README shows; with options, any day
// count and figures for the latest day, to preview the screen for them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fixture/history_fixture.h"

namespace {

using bbneat::DayFigures;

// One row drives both the help text and the parsing, so a new figure needs only a new row in
// kOptions.
struct Option {
  const char* name;
  // A pointer to member, so the same row can read the sample's figure in Usage and set the chosen
  // day's figure in main.
  std::int16_t DayFigures::*figure;  // the day count when null
  const char* shownAs;
};

// In the screen's order.
constexpr Option kOptions[] = {
    {"--days", nullptr, "Online, the days in the history, 1 to 32767"},
    {"--callers", &DayFigures::callers, "Callers"},
    {"--new-users", &DayFigures::newUsers, "New Users"},
    {"--posts", &DayFigures::posts, "Posts"},
    {"--email", &DayFigures::email, "Email"},
    {"--uploads", &DayFigures::uploads, "Uploads"},
    {"--upload-k", &DayFigures::uploadK, "Upload K"},
    {"--downloads", &DayFigures::downloads, "Dowloads"},
    {"--download-k", &DayFigures::downloadK, "Download K"},
    {"--minutes", &DayFigures::activityMinutes, "Activity minutes"},
};

void Usage(std::FILE* to) {
  // The defaults shown in brackets come from the sample day itself, so the help follows it when it
  // changes.
  const DayFigures sample = bbneat::testing::SampleDay();
  std::fprintf(to,
               "usage: make_sample_history [OPTION N]... OUTPUT\n"
               "Writes OUTPUT, a history.dat whose latest day has the figures given,\n"
               "the sample day's where none is given:\n");
  for (const Option& option : kOptions) {
    int value = option.figure == nullptr ? sample.dayCount : sample.*option.figure;
    // Name and "N" are joined first so that the %-16s padding covers both and the descriptions
    // line up.
    std::string words = std::string(option.name) + " N";
    std::fprintf(to, "  %-16s %s (%d)\n", words.c_str(), option.shownAs, value);
  }
  std::fprintf(to,
               "Figures are 16-bit, -32768 to 32767, as the board keeps them. With no\n"
               "option OUTPUT is the sample data's history.dat. --help shows this.\n");
}

// The number in `text`, within [lowest, highest], or false.
bool Number(const char* text, long lowest, long highest, std::int16_t& value) {
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old error would otherwise look like
  // this one's.
  errno = 0;
  long number = std::strtol(text, &end, 10);
  // The end pointer must reach the end of the text, so "12x" is refused. The range is checked
  // before the narrowing below, where 40000 would not fit; on refusal value is left alone.
  if (*text == '\0' || *end != '\0' || errno != 0 || number < lowest || number > highest) return false;
  value = static_cast<std::int16_t>(number);
  return true;
}

// Returns 2, the exit status for a bad command line; main returns 1 when the file cannot be
// written.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "make_sample_history: %s\n", why.c_str());
  Usage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  DayFigures day = bbneat::testing::SampleDay();
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (std::strcmp(word, "--help") == 0) {
      Usage(stdout);
      return 0;
    }
    // A lone "-" is taken as the output name, not as an option.
    if (word[0] != '-' || word[1] == '\0') {
      if (output != nullptr) return Refuse(std::string("a second OUTPUT: ") + word);
      output = word;
      continue;
    }
    const Option* named = nullptr;
    for (const Option& option : kOptions) {
      if (std::strcmp(word, option.name) == 0) named = &option;
    }
    if (named == nullptr) return Refuse(std::string("no option ") + word);
    // Steps onto the number here, so a negative one such as "-5" is not taken for an option by the
    // loop.
    if (++i == argc) return Refuse(std::string(word) + " needs a number");
    // A reference into day, so Number stores straight into the chosen field. An option given twice
    // keeps its last number.
    std::int16_t& value = named->figure == nullptr ? day.dayCount : day.*named->figure;
    if (!Number(argv[i], named->figure == nullptr ? 1 : -32768, 32767, value)) {
      return Refuse(std::string(word) + " " + argv[i] + ": not a number in its range");
    }
  }
  if (output == nullptr) return Refuse("no OUTPUT");
  std::string bytes = bbneat::testing::HistoryOf(day.dayCount, day);
  std::FILE* out = std::fopen(output, "wb");
  if (out == nullptr) {
    std::perror(output);
    return 1;
  }
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Buffered bytes may reach the disk only at fclose, so its result counts too. It is called first
  // so that the file is closed even after a short write.
  if (std::fclose(out) != 0 || !written) {
    std::perror(output);
    return 1;
  }
  return 0;
}

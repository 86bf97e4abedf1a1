#include "screen/stats_screen.h"

#include <array>

namespace bbneat {
namespace {

constexpr std::string_view kTitle = "NeAT_TaLLY";
constexpr std::string_view kHandle = "KeSTReL";
constexpr std::string_view kGroup = "MaPLe WoRK";
constexpr std::size_t kRuleWidth = 41;
constexpr char kHorizontalLine = '\xC4';  // code page 437

// Where a figure's text goes in the screen: a byte that the screen's own
// text never holds (it has no control byte but ESC, CR and LF).
enum Slot : char {
  kCallersSlot = 0x10,
  kPostsSlot,
  kUploadsSlot,
  kDownloadsSlot,
  kDayCountSlot,
  kNewUsersSlot,
  kEmailSlot,
  kUploadKSlot,
  kDownloadKSlot,
  kActivitySlot,
  kEndOfSlots,
};

// The screen with a slot where each figure goes: everything but the
// figures is the same for every day, so the program keeps it as one
// constant, made here when the program is built.
using ScreenTemplate = FixedText<kLongestScreen>;

struct Label {
  char first, second, third;
  std::string_view rest;
};

// Builds the lines piece by piece. A piece is a colour sequence followed
// directly by its text; plain text carries on in the colour in force.
class ScreenLines {
 public:
  constexpr void piece(std::string_view parameters, std::string_view text = {}) {
    bytes_.append("\x1b[");
    bytes_.append(parameters);
    bytes_.push_back('m');
    bytes_.append(text);
  }
  constexpr void text(std::string_view text) { bytes_.append(text); }
  constexpr void slot(Slot slot) { bytes_.push_back(slot); }
  constexpr void endLine() { bytes_.append("\r\n"); }

  // Labels fade in: red, light red and yellow for the first three letters,
  // white for the rest.
  constexpr void label(const Label& label) {
    piece("0;31", std::string_view(&label.first, 1));
    piece("1;31", std::string_view(&label.second, 1));
    piece("33", std::string_view(&label.third, 1));
    piece("1;37", label.rest);
  }

  // A figure in six columns and one as a print item, each after its label.
  constexpr void tableRow(const Label& left, Slot sixColumns, const Label& right, Slot item) {
    label(left);
    slot(sixColumns);
    text(BlankRun(8));
    label(right);
    slot(item);
  }

  // The three-tone name style of the title and the credit.
  template <std::size_t Pieces>
  constexpr void name(std::string_view name, const std::size_t (&cuts)[Pieces],
                      const std::string_view (&colours)[Pieces]) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < Pieces; ++i) {
      piece(colours[i], name.substr(from, cuts[i] - from));
      from = cuts[i];
    }
  }

  constexpr void ruleLine() {
    bytes_.append(kRuleWidth, kHorizontalLine);
    endLine();
  }

  constexpr const ScreenTemplate& bytes() const { return bytes_; }

 private:
  ScreenTemplate bytes_;
};

constexpr ScreenTemplate MakeScreenTemplate() {
  ScreenLines lines;

  lines.name(kTitle, {2, 4, 5, 7, 9, 10}, {"1;30", "0;37", "0;35", "1;30", "0;37", "1;37"});
  lines.piece("0;34");
  lines.endLine();

  lines.ruleLine();  // in the blue left by the title

  lines.tableRow({'C', 'a', 'l', "lers  :"}, kCallersSlot, {'N', 'e', 'w', " Users  :"},
                 kNewUsersSlot);
  lines.text("     ");
  lines.endLine();

  lines.tableRow({'P', 'o', 's', "ts    :"}, kPostsSlot, {'E', 'm', 'a', "il      :"}, kEmailSlot);
  lines.endLine();

  lines.tableRow({'U', 'p', 'l', "oads  :"}, kUploadsSlot, {'U', 'p', 'l', "oad K   :"},
                 kUploadKSlot);
  lines.endLine();

  // "Dowloads", without the n, is how boards have always shown this screen.
  lines.tableRow({'D', 'o', 'w', "loads :"}, kDownloadsSlot, {'D', 'o', 'w', "nload K :"},
                 kDownloadKSlot);
  lines.piece("0;37");
  lines.endLine();

  lines.label({'O', 'n', 'l', "ine   :"});
  lines.slot(kDayCountSlot);
  lines.text("Days    ");
  lines.label({'A', 'c', 't', "ivity:"});
  lines.slot(kActivitySlot);
  lines.text("Min");
  lines.piece("0;34");
  lines.endLine();

  lines.ruleLine();  // in the blue left by the line above

  lines.text(BlankRun(19));
  lines.piece("0;35", "By:");
  lines.name(kHandle, {2, 4, 7}, {"1;30", "0;37", "1;37"});
  lines.piece("0;35", "/");
  lines.name(kGroup, {2, 4, 6, 8, 10}, {"1;30", "0;37", "1;37", "1;30", "0;37"});
  lines.piece("1;37", "!");
  lines.endLine();

  return lines.bytes();
}

// Kept in the program at its own length, without the rest of the buffer it
// was made in.
constexpr std::size_t kTemplateLength = MakeScreenTemplate().size();
constexpr std::array<char, kTemplateLength> MakeTemplateBytes() {
  std::array<char, kTemplateLength> bytes{};
  ScreenTemplate made = MakeScreenTemplate();
  for (std::size_t i = 0; i < kTemplateLength; ++i) bytes[i] = made[i];
  return bytes;
}
constexpr std::array<char, kTemplateLength> kScreenTemplate = MakeTemplateBytes();

}  // namespace

void RenderStatsScreen(const DayFigures& day, const FigureTexts& texts, ScreenBytes& into) {
  // The print items are made as their lines are written, in line order.
  const std::int16_t items[] = {day.newUsers, day.email, day.uploadK, day.downloadK,
                                day.activityMinutes};
  const SixColumns* sixColumns[] = {&texts.callers, &texts.posts, &texts.uploads,
                                    &texts.downloads, &texts.dayCount};
  into.clear();
  for (char c : kScreenTemplate) {
    if (c >= kNewUsersSlot && c < kEndOfSlots) {
      into.append(PrintItemText(items[c - kNewUsersSlot]));
    } else if (c >= kCallersSlot && c < kNewUsersSlot) {
      into.append(*sixColumns[c - kCallersSlot]);
    } else {
      into.push_back(c);
    }
  }
}

Step WriteStatsScreen(ByteOutput& screenFile, const DayFigures& day, const FigureTexts& texts) {
  ScreenBytes screen;
  RenderStatsScreen(day, texts, screen);
  return screenFile.write(screen);
}

}  // namespace bbneat

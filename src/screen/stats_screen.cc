#include "screen/stats_screen.h"

namespace bbneat {
namespace {

constexpr std::string_view kTitle = "NeAT_TaLLY";
constexpr std::string_view kHandle = "KeSTReL";
constexpr std::string_view kGroup = "MaPLe WoRK";
constexpr std::size_t kRuleWidth = 41;
constexpr char kHorizontalLine = '\xC4';  // code page 437

struct Label {
  char first, second, third;
  std::string_view rest;
};

// Builds the lines piece by piece. A piece is a colour sequence followed
// directly by its text; plain text carries on in the colour in force.
class ScreenLines {
 public:
  explicit ScreenLines(ScreenBytes& into) : bytes_(into) { bytes_.clear(); }

  void piece(std::string_view parameters, std::string_view text = {}) {
    bytes_.append("\x1b[");
    bytes_.append(parameters);
    bytes_.push_back('m');
    bytes_.append(text);
  }
  void text(std::string_view text) { bytes_.append(text); }
  void endLine() { bytes_.append("\r\n"); }

  // Labels fade in: red, light red and yellow for the first three letters,
  // white for the rest.
  void label(const Label& label) {
    piece("0;31", std::string_view(&label.first, 1));
    piece("1;31", std::string_view(&label.second, 1));
    piece("33", std::string_view(&label.third, 1));
    piece("1;37", label.rest);
  }

  // A figure in six columns and one as a print item, each after its label.
  void tableRow(const Label& left, std::string_view sixColumns, const Label& right,
                std::int16_t item) {
    label(left);
    text(sixColumns);
    text(BlankRun(8));
    label(right);
    text(PrintItemText(item));
  }

  // The three-tone name style of the title and the credit.
  template <std::size_t Pieces>
  void name(std::string_view name, const std::size_t (&cuts)[Pieces],
            const std::string_view (&colours)[Pieces]) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < Pieces; ++i) {
      piece(colours[i], name.substr(from, cuts[i] - from));
      from = cuts[i];
    }
  }

  void ruleLine() {
    bytes_.append(kRuleWidth, kHorizontalLine);
    endLine();
  }

 private:
  ScreenBytes& bytes_;
};

}  // namespace

void RenderStatsScreen(const DayFigures& day, const FigureTexts& texts, ScreenBytes& into) {
  ScreenLines lines(into);

  lines.name(kTitle, {2, 4, 5, 7, 9, 10}, {"1;30", "0;37", "0;35", "1;30", "0;37", "1;37"});
  lines.piece("0;34");
  lines.endLine();

  lines.ruleLine();  // in the blue left by the title

  lines.tableRow({'C', 'a', 'l', "lers  :"}, texts.callers, {'N', 'e', 'w', " Users  :"},
                 day.newUsers);
  lines.text("     ");
  lines.endLine();

  lines.tableRow({'P', 'o', 's', "ts    :"}, texts.posts, {'E', 'm', 'a', "il      :"}, day.email);
  lines.endLine();

  lines.tableRow({'U', 'p', 'l', "oads  :"}, texts.uploads, {'U', 'p', 'l', "oad K   :"},
                 day.uploadK);
  lines.endLine();

  // "Dowloads", without the n, is how boards have always shown this screen.
  lines.tableRow({'D', 'o', 'w', "loads :"}, texts.downloads, {'D', 'o', 'w', "nload K :"},
                 day.downloadK);
  lines.piece("0;37");
  lines.endLine();

  lines.label({'O', 'n', 'l', "ine   :"});
  lines.text(texts.dayCount);
  lines.text("Days    ");
  lines.label({'A', 'c', 't', "ivity:"});
  lines.text(PrintItemText(day.activityMinutes));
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
}

Step WriteStatsScreen(ByteOutput& screenFile, const DayFigures& day, const FigureTexts& texts) {
  ScreenBytes screen;
  RenderStatsScreen(day, texts, screen);
  return screenFile.write(screen);
}

}  // namespace bbneat

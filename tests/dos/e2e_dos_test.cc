// bbneat.com run under DOSBox, or under FreeDOS in qemu, started by
// CPROBE.COM the way a board's event starts it, in fresh data directories on
// a folder that the emulator has as drive C:. Each test gathers its runs
// into one start of the emulator, then checks the bytes left on disk, the
// redirected output, and the screen cell by cell with the cursor, the
// break-checking setting and the interrupt vectors before and after.
//
// The same tests run under both: DOSBox unless BBNEAT_DOS_EMULATOR is
// "freedos" (CTest runs them once each way). What one of them cannot show
// is skipped there, saying why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "main/messages.h"
#include "support/byte_diff.h"
#include "support/expected_screen.h"
#include "fixture/history_fixture.h"
#include "support/process_runner.h"
#include "support/scratch_files.h"

namespace bbneat::testing {
namespace {

namespace fs = std::filesystem;

enum class Emulator { dosbox, freedos };

Emulator TheEmulator() {
  const char* chosen = std::getenv("BBNEAT_DOS_EMULATOR");
  return chosen != nullptr && std::string(chosen) == "freedos" ? Emulator::freedos
                                                               : Emulator::dosbox;
}

bool Under(Emulator emulator) { return TheEmulator() == emulator; }

// What CPROBE.COM writes first into a log it makes ("+" in its control file).
const std::string kProbeLine = "CPROBE.COM's own line\r\n";

constexpr std::uint8_t kLightGreyOnBlack = 0x07;
constexpr std::uint8_t kProbePatternAttribute = 0x1E;

// A line of the screen as expected: its text from column 0, in one colour.
struct ScreenLine {
  std::string text;
  std::uint8_t attribute = kLightGreyOnBlack;
};

std::vector<ScreenLine> BannerLines(const std::string& progressLine) {
  return {{"BB-NeAT_TaLLY", 0x01},
          {"By:KeSTReL/MaPLe WoRK.", 0x09},
          {std::string(kContactLine), 0x03},
          {"", 0x03},
          {progressLine, 0x0B},
          {"", 0x0F},
          {"Done...", 0x0F}};
}

const std::vector<ScreenLine> kUsageLines = {
    {"Usage: bbneat X:\\path\\output_filename", 0x04},
    {"Examp: bbneat c:\\renegade\\misc\\neat.ans", 0x0C},
    {"Note : This MUST be run from your DATA Dir.", 0x0E}};

std::string PlainText(const std::vector<ScreenLine>& lines) {
  std::string text;
  for (const ScreenLine& line : lines) text += line.text + "\r\n";
  return text;
}

void WriteNewFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  WriteFileBytes(path, bytes);
}

// The screen, the break-checking setting and what else of DOS's state
// CPROBE.COM recorded at one moment.
struct ScreenState {
  int breakChecking = -1, row = -1, column = -1, rows = 0, columns = 0;
  int dosMajor = -1, dosMinor = -1;
  std::uint32_t breakVector = 0, criticalErrorVector = 0;  // segment, offset
  std::uint32_t transferArea = 0;  // DOS's disk transfer area, segment and offset
  long long dosSeconds = -1;  // the date and time, in seconds from 1 January 1980
  std::string characters;  // row by row
  std::string attributes;

  // Reads one state at `at` of a dump, and moves past it; false when the
  // dump ends early.
  bool read(const std::string& bytes, std::size_t& at) {
    constexpr std::size_t kFixed = 27;
    if (bytes.size() < at + kFixed) return false;
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
    auto word = [&](std::size_t i) { return byte(i) | byte(i + 1) << 8; };
    breakChecking = byte(0), dosMajor = byte(1), dosMinor = byte(2);
    breakVector = static_cast<std::uint32_t>(word(3)) << 16 | word(5);
    criticalErrorVector = static_cast<std::uint32_t>(word(7)) << 16 | word(9);
    transferArea = static_cast<std::uint32_t>(word(11)) << 16 | word(13);
    dosSeconds = DaysFrom1980(word(15), byte(17), byte(18)) * 86400LL +
                 byte(19) * 3600 + byte(20) * 60 + byte(21);
    row = byte(23), column = byte(24), rows = byte(25), columns = byte(26);
    std::size_t cells = static_cast<std::size_t>(rows) * columns;
    at += kFixed;
    if (bytes.size() < at + 2 * cells) return false;
    for (std::size_t i = 0; i < cells; ++i, at += 2) {
      characters.push_back(bytes[at]);
      attributes.push_back(bytes[at + 1]);
    }
    return true;
  }

  static long long DaysFrom1980(int year, int month, int day) {
    static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    auto leap = [](int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); };
    long long days = day - 1 + kBefore[(month + 11) % 12] + (month > 2 && leap(year) ? 1 : 0);
    for (int y = 1980; y < year; ++y) days += leap(y) ? 366 : 365;
    return days;
  }
};

// What CPROBE.COM recorded of one run: the state before, how EXEC went and
// the program ended, and the state after. The "after" state's fields are
// the dump's own.
struct ScreenDump : ScreenState {
  bool recorded = false;
  ScreenState before;
  bool execFailed = true;
  int exitCode = -1;
  int terminationType = -1;  // 0: its own exit; 1: Ctrl-C; 2: critical error
  // The DOS function during which a break key reached the Ctrl-C handler
  // the program inherited (CPROBE.COM's stand-in for the shell's); 0: none.
  int breakDuringFunction = -1;
  int keysLeft = -1;
  bool breakBitLeft = false;
  int clockWrites = -1;  // writes to the clock device
  int closes = -1;       // the program's closes (3Eh)
  // The bytes of the pattern above the memory left to the program that
  // changed (255: DOS's chain of memory blocks broken).
  int holeChanged = -1;

  static ScreenDump Parse(const std::string& bytes) {
    ScreenDump d;
    std::size_t at = 0;
    if (!d.before.read(bytes, at) || bytes.size() < at + 9) return d;
    d.execFailed = bytes[at] != 0;
    d.exitCode = static_cast<std::uint8_t>(bytes[at + 1]);
    d.terminationType = static_cast<std::uint8_t>(bytes[at + 2]);
    d.breakDuringFunction = static_cast<std::uint8_t>(bytes[at + 3]);
    d.keysLeft = static_cast<std::uint8_t>(bytes[at + 4]);
    d.breakBitLeft = bytes[at + 5] != 0;
    d.clockWrites = static_cast<std::uint8_t>(bytes[at + 6]);
    d.closes = static_cast<std::uint8_t>(bytes[at + 7]);
    d.holeChanged = static_cast<std::uint8_t>(bytes[at + 8]);
    at += 9;
    d.recorded = d.read(bytes, at) && at == bytes.size();
    return d;
  }
};

// Every cell: the lines' text in their colour from the top left, all else
// blank in light grey on black, so nothing of the probe's pattern is left.
::testing::AssertionResult ScreenShows(const ScreenDump& dump, const std::vector<ScreenLine>& lines) {
  if (!dump.recorded) return ::testing::AssertionFailure() << "no screen was recorded";
  if (dump.rows < 25 || dump.columns != 80) {
    return ::testing::AssertionFailure() << "a screen of " << dump.rows << " rows of "
                                         << dump.columns << " columns";
  }
  for (int r = 0; r < dump.rows; ++r) {
    const ScreenLine blank;
    const ScreenLine& line = r < static_cast<int>(lines.size()) ? lines[r] : blank;
    for (int c = 0; c < dump.columns; ++c) {
      std::size_t i = static_cast<std::size_t>(r) * dump.columns + c;
      bool inText = c < static_cast<int>(line.text.size());
      char character = inText ? line.text[c] : ' ';
      std::uint8_t attribute = inText ? line.attribute : kLightGreyOnBlack;
      if (dump.characters[i] != character ||
          static_cast<std::uint8_t>(dump.attributes[i]) != attribute) {
        std::string shown = dump.characters.substr(static_cast<std::size_t>(r) * dump.columns,
                                                   dump.columns);
        return ::testing::AssertionFailure()
               << "row " << r << " column " << c << ": '" << dump.characters[i] << "' in "
               << std::hex << int(static_cast<std::uint8_t>(dump.attributes[i]))
               << ", expected '" << character << "' in " << int(attribute) << std::dec
               << "; the row reads \"" << shown << "\"";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// One start of bbneat.com: where, with what command tail, and how.
struct DosRun {
  DosRun(std::string tail, std::string in = "DATA")
      : directory(std::move(in)), commandTail(std::move(tail)) {}
  // Standard output to a file instead of the console: C:\Rn.OUT, made
  // anew with a line of CPROBE.COM's own in it, or a file as CPROBE.COM's
  // control file names it (see there).
  DosRun& toFile(std::string dosPath = "") {
    redirected = true;
    outputFile = std::move(dosPath);
    return *this;
  }
  DosRun& closing(std::string handles) {
    closedHandles = std::move(handles);
    return *this;
  }
  DosRun& breakCheckingOff() {
    breakChecking = false;
    return *this;
  }
  // Leaves the probe and the program this much less conventional memory.
  DosRun& withMemoryTaken(int kilobytes) {
    memoryTaken = kilobytes;
    return *this;
  }
  DosRun& startingInstead(std::string dosProgram) {
    program = std::move(dosProgram);
    return *this;
  }
  // Break keys pressed at the program's first DOS call: "C" Ctrl-C, "B"
  // Ctrl-Break.
  DosRun& pressing(std::string keys) {
    breakKeys = std::move(keys);
    return *this;
  }
  // Leaves only this many (0 to 9) entries of DOS's file table free.
  DosRun& leavingFreeFiles(int entries) {
    freeFiles = std::to_string(entries);
    return *this;
  }
  // Leaves the program only this much memory, in a hole below a block of
  // CPROBE.COM's that holds a pattern.
  DosRun& leavingMemory(int kilobytes) {
    memoryLeft = std::to_string(kilobytes);
    return *this;
  }
  // BBNEAT set to these switches for the run, and the exit code it must end
  // with.
  DosRun& withSwitches(std::string text, int status = 0) {
    switches = std::move(text);
    exitCode = status;
    return *this;
  }
  // The program started with `handle` holding this file (DOS path),
  // opened for reading and writing.
  DosRun& holding(int handle, std::string dosPath) {
    heldFile = std::to_string(handle) + ":" + dosPath;
    return *this;
  }
  // Every close the program makes fails, from its n-th on.
  DosRun& failingClosesFrom(int n) {  // 1 to 255
    failingCloses = std::to_string(n);
    return *this;
  }
  // Run in the directory of another drive than C: (one the batch mounts).
  DosRun& onDrive(char letter) {
    drive = letter;
    return *this;
  }

  std::string directory;       // under C:\, made by the test
  std::string commandTail;
  bool redirected = false;
  std::string outputFile;
  std::string closedHandles;   // standard handles closed before the start ("12")
  bool breakChecking = true;   // the setting the program finds
  std::string program = "C:\\BBNEAT.COM";
  int memoryTaken = 0;
  std::string breakKeys;
  std::string freeFiles;
  std::string memoryLeft;
  std::string failingCloses;
  std::string heldFile;
  std::string switches;
  int exitCode = 0;
  char drive = 'C';
};

struct StartOptions {
  bool unprivileged = false;            // DOSBox run as nobody when started as root
  // Host files nobody may write; FreeDOS has them marked read-only.
  std::vector<fs::path> readOnly = {};
  // FreeDOS only: more lines for CONFIG.SYS, and a drive B: ("empty" or
  // "write-protected").
  std::vector<std::string> config = {};
  std::string driveB = {};
  // FreeDOS only: the CPU qemu emulates ("486").
  std::string cpu = {};
};

struct DosRunResult {
  ScreenDump screen;
  std::string output;  // the redirected standard output
};

// The folder that the emulator has as C:, with BBNEAT.COM and CPROBE.COM at
// its top, and the runs of one start of the emulator.
class DosSession {
 public:
  DosSession() {
    fs::copy_file(BBNEAT_COM, dir / "BBNEAT.COM");
    fs::copy_file(CPROBE_COM, dir / "CPROBE.COM");
  }

  const fs::path& root() const { return dir.path(); }
  // The sample history (365 days) in a data directory under C:\.
  void sampleHistoryIn(const fs::path& directory) const {
    WriteNewFile(dir.path() / directory / "history.dat", HistoryOf(365, SampleDay()));
  }
  fs::path operator/(const std::string& name) const { return dir / name; }

  // A command for the batch to run before the runs.
  void first(const std::string& command) { batchStart_.append(command).append("\r\n"); }

  std::size_t add(const DosRun& run) {
    runs_.push_back(run);
    return runs_.size() - 1;
  }

  // Why the emulator could not be started as asked; empty when it was.
  const std::string& notLaunched() const { return notLaunched_; }

  // Runs every run added, in order, in one start of the emulator.
  std::vector<DosRunResult> start(const StartOptions& how = {}) {
    std::string batch = "@ECHO OFF\r\n" + batchStart_;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      const DosRun& run = runs_[i];
      std::string n = std::to_string(i);
      if (run.drive == 'C') fs::create_directories(dir / run.directory);
      WriteNewFile(dir / ("R" + n + ".CTL"),
                     run.program + "\n" + run.commandTail + "\n" +
                         (!run.redirected ? "" : !run.outputFile.empty() ? run.outputFile : "+C:\\R" + n + ".OUT") + "\n" +
                         run.closedHandles + "\n" + (run.breakChecking ? "1" : "0") +
                         "\nC:\\R" + n + ".DMP\n" + run.breakKeys + "\n" + run.freeFiles + "\n" +
                         run.memoryLeft + "\n" + run.failingCloses + "\n" + run.heldFile + "\n");
      if (run.drive != 'C') batch += std::string(1, run.drive) + ":\r\n";
      batch += "CD \\" + run.directory + "\r\n";
      if (!run.switches.empty()) batch += "SET BBNEAT=" + run.switches + "\r\n";
      if (run.memoryTaken > 0) batch += "LOADFIX -" + std::to_string(run.memoryTaken) + " ";
      batch += "C:\\CPROBE.COM C:\\R" + n + ".CTL\r\n";
      if (!run.switches.empty()) batch += "SET BBNEAT=\r\n";
      if (run.drive != 'C') batch += "C:\r\n";
    }
    batch += "CD \\\r\n";
    WriteNewFile(dir / "RUN.BAT", batch);
    if (how.unprivileged) {
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all
                        : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
                        fs::perm_options::add);
      }
      dir.openToEveryone();
    }
    for (const fs::path& file : how.readOnly) {
      fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    RunOptions options;
    options.directory = dir.path();
    options.unprivileged = how.unprivileged;
    const char* runner = DOSBOX_RUNNER;
    if (Under(Emulator::freedos)) {
      runner = FREEDOS_RUNNER;
      std::vector<std::string>& words = options.arguments;
      words = {"--image", FREEDOS_IMAGE, "--exit-helper", QEXIT_COM};
      for (const std::string& line : how.config) words.insert(words.end(), {"--config", line});
      if (!how.driveB.empty()) words.insert(words.end(), {"--drive-b", how.driveB});
      if (!how.cpu.empty()) words.insert(words.end(), {"--cpu", how.cpu});
      options.secondsAllowed = 210;  // the runner gives up on DOS after 180
    } else {
      options.secondsAllowed = 150;  // the runner gives up on DOSBox after 120
    }
    options.arguments.push_back(dir.path().string());
    ProcessResult emulator = RunProgram(runner, options);
    if (!emulator.launched) {
      notLaunched_ = emulator.whyNotLaunched;
      return {};
    }
    EXPECT_TRUE(emulator.exitedNormally && emulator.exitStatus == 0)
        << emulator.whyNotLaunched << emulator.standardError;
    std::vector<DosRunResult> results;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
      std::string n = std::to_string(i);
      DosRunResult result;
      fs::path dump = dir / ("R" + n + ".DMP");
      if (fs::exists(dump)) result.screen = ScreenDump::Parse(ReadFileBytes(dump));
      if (runs_[i].redirected && runs_[i].outputFile.empty()) {
        // After the probe's own line, which keeps the log from being an
        // empty file that nothing tells from an empty history.
        std::string logged = fs::exists(dir / ("R" + n + ".OUT")) ? ReadFileBytes(dir / ("R" + n + ".OUT")) : "";
        EXPECT_TRUE(logged.starts_with(kProbeLine)) << "run " << i << ": " << Visible(logged);
        if (logged.starts_with(kProbeLine)) result.output = logged.substr(kProbeLine.size());
      }
      // Whatever else the test checks, every run ends with exit code 0 (or
      // the one its switches ask for), and the break-checking setting and
      // the Ctrl-C and critical-error vectors are put back as they were
      // found.
      const ScreenDump& screen = result.screen;
      EXPECT_TRUE(screen.recorded) << "run " << i << ": no screen recorded";
      EXPECT_FALSE(screen.execFailed) << "run " << i;
      EXPECT_EQ(screen.exitCode, runs_[i].exitCode) << "run " << i;
      EXPECT_EQ(screen.before.breakChecking, runs_[i].breakChecking ? 1 : 0) << "run " << i;
      EXPECT_EQ(screen.breakChecking, runs_[i].breakChecking ? 1 : 0) << "run " << i;
      EXPECT_EQ(screen.breakVector, screen.before.breakVector) << "run " << i;
      EXPECT_EQ(screen.criticalErrorVector, screen.before.criticalErrorVector) << "run " << i;
      // EXEC points DOS's disk transfer area into the program it starts;
      // bbneat.com gives the probe back its own as it ends (a shell run
      // in its place does not).
      if (!runs_[i].program.ends_with("COMMAND.COM")) {
        EXPECT_EQ(screen.transferArea, screen.before.transferArea) << "run " << i << ": the disk transfer area";
      }
      EXPECT_EQ(screen.terminationType, 0) << "run " << i << ": not ended by its own exit";
      EXPECT_EQ(screen.clockWrites, 0) << "run " << i << ": bytes written to the clock device";
      // DOSBox itself writes six bytes below SS:FFFE as it starts a .COM
      // program (a zero word to return to, and its entry frame), before the
      // first instruction, in a block that may not be the program's; a
      // program that ends at once with INT 20h leaves those and its own
      // frame there. The program itself writes nothing there.
      int dosboxOwn = Under(Emulator::dosbox) && !runs_[i].memoryLeft.empty() ? 6 : 0;
      EXPECT_LE(screen.holeChanged, dosboxOwn) << "run " << i << ": memory above the program's changed";
      results.push_back(result);
    }
    runs_.clear();
    return results;
  }

 private:
  TemporaryDirectory dir;
  std::vector<DosRun> runs_;
  std::string batchStart_;
  std::string notLaunched_;
};

std::vector<std::string> NamesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A data directory's name for the i-th case of a table: "D0", "D1", ...
std::string CaseDirectory(char letter, std::size_t i) {
  return std::string(1, letter).append(std::to_string(i));
}

DayFigures AllFigures(std::int16_t value, std::int16_t days) {
  DayFigures day;
  day.dayCount = days;
  day.activityMinutes = day.callers = day.newUsers = day.posts = day.email = value;
  day.uploads = day.downloads = day.uploadK = day.downloadK = value;
  return day;
}

// A 160 KB single-sided floppy (FAT12: 512-byte sectors, one a cluster,
// two FATs of one sector, 64 root entries) whose data area is taken by one
// file, FILLER.BIN, but for `freeClusters` clusters.
std::string FullFloppy(int freeClusters) {
  constexpr int kSectors = 320, kClusters = 313;
  std::string image(kSectors * 512, '\0');
  auto put16 = [&](std::size_t at, int value) {
    image[at] = static_cast<char>(value & 0xFF);
    image[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  image.replace(0, 11, "\xEB\x3C\x90" "BBNEAT  ");
  put16(11, 512);  // bytes a sector
  image[13] = 1;   // sectors a cluster
  put16(14, 1);    // reserved sectors
  image[16] = 2;   // FATs
  put16(17, 64);   // root entries
  put16(19, kSectors);
  image[21] = static_cast<char>(0xFE);  // media
  put16(22, 1);    // sectors a FAT
  put16(24, 8);    // sectors a track
  put16(26, 1);    // heads
  put16(510, 0xAA55);
  int used = kClusters - freeClusters;
  auto setEntry = [&](int cluster, int value) {
    for (std::size_t fat : {std::size_t{512}, std::size_t{1024}}) {
      std::size_t at = fat + cluster * 3 / 2;
      int pair = static_cast<unsigned char>(image[at]) | static_cast<unsigned char>(image[at + 1]) << 8;
      pair = cluster & 1 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | value;
      put16(at, pair);
    }
  };
  setEntry(0, 0xFFE);
  setEntry(1, 0xFFF);
  for (int cluster = 2; cluster < 2 + used; ++cluster) {
    setEntry(cluster, cluster + 1 < 2 + used ? cluster + 1 : 0xFFF);
  }
  std::size_t root = 3 * 512;
  image.replace(root, 11, "FILLER  BIN");
  image[root + 11] = 0x20;  // archive
  put16(root + 26, 2);
  put16(root + 28, (used * 512) & 0xFFFF);
  put16(root + 30, (used * 512) >> 16);
  return image;
}

struct FloppyFile {
  std::size_t length;
  std::string firstCluster;
};

// A file in the root directory of FullFloppy's image, by its 8.3 entry name.
std::optional<FloppyFile> FindOnFloppy(const std::string& image, const std::string& entryName) {
  auto get16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(image[at]) |
                                    static_cast<unsigned char>(image[at + 1]) << 8);
  };
  for (std::size_t entry = 3 * 512; entry < 7 * 512; entry += 32) {
    if (image.compare(entry, 11, entryName) != 0) continue;
    std::size_t cluster = get16(entry + 26);
    std::size_t length = get16(entry + 28) | get16(entry + 30) << 16;
    if (cluster < 2) return FloppyFile{length, ""};
    return FloppyFile{length, image.substr((7 + cluster - 2) * 512, std::min<std::size_t>(length, 512))};
  }
  return std::nullopt;
}

// A FAT disk image made by mkfs.fat, and read and written from the host by
// mtools, for what DOSBox does on a disk image rather than a host folder.
class DiskImage {
 public:
  DiskImage(fs::path file, int kilobytes) : file_(std::move(file)) {
    tool({"mkfs.fat", "-C", file_.string(), std::to_string(kilobytes)});
  }
  const fs::path& file() const { return file_; }
  void makeDirectory(const std::string& path) { tool({"mmd", "-i", file_.string(), "::" + path}); }
  void put(const std::string& path, const std::string& bytes) {
    WriteFileBytes(scratch_ / "put", bytes);
    tool({"mcopy", "-o", "-i", file_.string(), (scratch_ / "put").string(), "::" + path});
  }
  std::optional<std::string> get(const std::string& path) {
    fs::remove(scratch_ / "got");
    tool({"mcopy", "-n", "-i", file_.string(), "::" + path, (scratch_ / "got").string()});
    if (!fs::exists(scratch_ / "got")) return std::nullopt;
    return ReadFileBytes(scratch_ / "got");
  }
  // The names in a directory, as full paths ("::/DATA/HISTORY.DAT").
  std::vector<std::string> names(const std::string& path) {
    std::vector<std::string> found;
    std::string listing = tool({"mdir", "-b", "-i", file_.string(), "::" + path});
    for (std::size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
      found.push_back(listing.substr(start, end - start));
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  // mattrib's letters for a file's attributes ("A  SH  "), or, given
  // "+r" and the like, sets them.
  std::string attributes(const std::string& path, const std::string& set = "") {
    std::vector<std::string> words = {"mattrib", "-i", file_.string()};
    for (std::size_t at = 0; at < set.size(); at += 3) words.push_back(set.substr(at, 2));
    words.push_back("::" + path);
    std::string listing = tool(words);
    std::size_t end = listing.find("::");
    return end == std::string::npos ? listing : listing.substr(0, end);
  }
  // Cuts the cluster chain of a file in the root directory after its first
  // `kept` clusters, as a damaged FAT would (in every copy of the FAT12).
  void cutChain(const std::string& entryName, int kept) {
    std::string image = ReadFileBytes(file_);
    auto get16 = [&](std::size_t at) {
      return static_cast<unsigned char>(image[at]) | static_cast<unsigned char>(image[at + 1]) << 8;
    };
    std::size_t sector = get16(11), reserved = get16(14), fats = static_cast<unsigned char>(image[16]);
    std::size_t perFat = get16(22), rootEntries = get16(17);
    std::size_t root = (reserved + fats * perFat) * sector;
    int cluster = -1;
    for (std::size_t entry = root; entry < root + rootEntries * 32; entry += 32) {
      if (image.compare(entry, 11, entryName) == 0) cluster = get16(entry + 26);
    }
    ASSERT_GE(cluster, 2) << entryName << " is not in the root directory";
    auto entryAt = [&](std::size_t fat, int number) { return fat + number * 3 / 2; };
    auto next = [&](int number) {
      int pair = get16(entryAt(reserved * sector, number));
      return number & 1 ? pair >> 4 : pair & 0xFFF;
    };
    for (int i = 1; i < kept; ++i) cluster = next(cluster);
    for (std::size_t copy = 0; copy < fats; ++copy) {
      std::size_t at = entryAt((reserved + copy * perFat) * sector, cluster);
      int pair = get16(at);
      pair = cluster & 1 ? (pair & 0x000F) | (0xFFF << 4) : (pair & 0xF000) | 0xFFF;
      image[at] = static_cast<char>(pair & 0xFF);
      image[at + 1] = static_cast<char>(pair >> 8);
    }
    WriteFileBytes(file_, image);
  }
  // Takes every free byte with one file.
  void fill() {
    std::string listing = tool({"mdir", "-i", file_.string(), "::"});
    std::size_t end = listing.find(" bytes free");
    std::string digits;
    for (std::size_t at = listing.rfind('\n', end) + 1; at < end; ++at) {
      if (listing[at] >= '0' && listing[at] <= '9') digits += listing[at];
    }
    put("FILLER.BIN", std::string(std::stoul(digits), 'f'));
  }
  // What fsck.fat finds wrong, looking only: empty when the image is sound.
  std::string faults() {
    RunOptions options;
    options.arguments = {"-n", file_.string()};
    options.directory = scratch_.path();
    ProcessResult fsck = RunProgram(FSCK_FAT, options);
    std::string report;
    for (std::size_t start = 0, end; (end = fsck.standardOutput.find('\n', start)) != std::string::npos;
         start = end + 1) {
      std::string line = fsck.standardOutput.substr(start, end - start);
      if (!line.starts_with("fsck.fat ") && line.find(" files, ") == std::string::npos) report += line + "\n";
    }
    if (fsck.exitStatus != 0) report += "fsck.fat ended with " + std::to_string(fsck.exitStatus);
    return report;
  }

 private:
  std::string tool(std::vector<std::string> words) {
    RunOptions options;
    options.arguments.assign(words.begin() + 1, words.end());
    options.directory = scratch_.path();
    options.environment = {"MTOOLS_SKIP_CHECK=1"};
    std::string program = words[0] == "mkfs.fat" ? MKFS_FAT : std::string(MTOOLS_DIR) + "/" + words[0];
    ProcessResult result = RunProgram(program, options);
    EXPECT_EQ(result.exitStatus, 0) << words[0] << ": " << result.standardError;
    return result.standardOutput;
  }

  fs::path file_;
  TemporaryDirectory scratch_;
};

class DosEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Under(Emulator::dosbox)) {
      if (!DOSBOX_FOUND) GTEST_SKIP() << "dosbox is not installed";
      return;
    }
    if (std::string(FREEDOS_IMAGE).empty()) {
      GTEST_SKIP() << "no FreeDOS boot floppy: configure with -DBBNEAT_FREEDOS_IMAGE=FILE "
                      "(any FreeDOS boot floppy image with KERNEL.SYS and COMMAND.COM)";
    }
    if (!QEMU_FOUND) GTEST_SKIP() << "qemu-system-i386 is not installed (Debian: qemu-system-x86)";
    if (!MTOOLS_FOUND) GTEST_SKIP() << "mtools or mkfs.fat is not installed (Debian: mtools, dosfstools)";
  }
};

TEST_F(DosEndToEndTest, WritesTheSampleScreenAndShowsTheBannerInItsColours) {
  DosSession dos;
  fs::create_directories(dos / "MISC");
  dos.sampleHistoryIn("DATA");
  dos.add(DosRun(" c:\\misc\\neat.ans"));
  dos.add(DosRun(" c:\\misc\\neat.ans").breakCheckingOff());
  std::vector<DosRunResult> runs = dos.start();
  for (const DosRunResult& run : runs) {
    EXPECT_TRUE(ScreenShows(run.screen, BannerLines("Outputting: C:\\MISC\\NEAT.ANS")));
    // What the probe left for the program: its pattern, the cursor in it.
    EXPECT_EQ(run.screen.before.row, 10);
    EXPECT_EQ(run.screen.before.column, 5);
    EXPECT_EQ(run.screen.before.attributes,
              std::string(run.screen.before.attributes.size(), kProbePatternAttribute));
    EXPECT_EQ(run.screen.row, 7) << "the cursor waits below Done...";
    EXPECT_EQ(run.screen.column, 0);
  }
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "MISC" / "NEAT.ANS")));
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), HistoryOf(365, SampleDay()));
  EXPECT_EQ(NamesIn(dos / "DATA"), std::vector<std::string>{"history.dat"});
}

TEST_F(DosEndToEndTest, WritesTheSameScreenBytesAsTheLinuxProgram) {
  struct Case {
    const char* name;
    std::string history;
  };
  const Case cases[] = {
      {"sample", HistoryOf(365, SampleDay())},
      {"largest", HistoryOf(1, AllFigures(32767, 1))},
      {"smallest", HistoryOf(1, AllFigures(-32768, 1))},
      {"zero", HistoryOf(1, AllFigures(0, 1))},
      {"longest", HistoryOf(32767, AllFigures(-1, 32767)) + std::string(44, 'x')},
  };
  DosSession dos;
  TemporaryDirectory linux;
  for (const Case& c : cases) {
    WriteNewFile(dos / c.name / "history.dat", c.history);
    dos.add(DosRun(" stats.ans", c.name).toFile());
    fs::create_directory(linux / c.name);
    WriteNewFile(linux / c.name / "history.dat", c.history);
    RunOptions options;
    options.arguments = {"stats.ans"};
    options.directory = linux / c.name;
    RunProgram(LINUX_BBNEAT, options);
  }
  std::vector<DosRunResult> runs = dos.start();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string screen = ReadFileBytes(linux / c.name / "STATS.ANS");
    EXPECT_GE(screen.size(), 751u) << c.name;
    EXPECT_TRUE(SameBytes(screen, ReadFileBytes(dos / c.name / "STATS.ANS"))) << c.name;
    EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: STATS.ANS")), runs[i].output)) << c.name;
  }
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "sample" / "STATS.ANS")));
}

TEST_F(DosEndToEndTest, WithoutAnArgumentShowsTheUsageScreenInItsColours) {
  DosSession dos;
  for (std::string tail : {"", "   "}) {
    DosRun run(tail, CaseDirectory('E', tail.size()));
    dos.add(tail.empty() ? run : run.breakCheckingOff());
  }
  for (const DosRunResult& run : dos.start()) {
    EXPECT_TRUE(ScreenShows(run.screen, kUsageLines));
    EXPECT_EQ(run.screen.row, 3);
    EXPECT_EQ(run.screen.column, 0);
  }
  for (const char* directory : {"E0", "E3"}) {
    EXPECT_EQ(NamesIn(dos / directory), std::vector<std::string>{"HISTORY.DAT"}) << directory;
    EXPECT_EQ(fs::file_size(dos / directory / "HISTORY.DAT"), 0u) << directory;
  }
}

TEST_F(DosEndToEndTest, AHistoryWithoutADayEmptiesTheScreenFile) {
  struct Case {
    const char* directory;
    std::optional<std::string> history;  // none: missing
  };
  const Case cases[] = {{"MISSING", std::nullopt},
                        {"EMPTY", std::string()},
                        {"SHORT", std::string(44, 'h')},
                        {"NEGATIVE", std::string(1474560, 'h')}};
  DosSession dos;
  for (const Case& c : cases) {
    if (c.history) WriteNewFile(dos / c.directory / "history.dat", *c.history);
    WriteNewFile(dos / c.directory / "STATS.ANS", "yesterday's screen");
    dos.add(DosRun(" stats.ans", c.directory).toFile());
  }
  std::vector<DosRunResult> runs = dos.start();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[i].output)) << c.directory;
    EXPECT_EQ(fs::file_size(dos / c.directory / "STATS.ANS"), 0u) << c.directory;
    fs::path history = dos / c.directory / (c.history ? "history.dat" : "HISTORY.DAT");
    EXPECT_EQ(ReadFileBytes(history), c.history.value_or("")) << c.directory;
  }
}

TEST_F(DosEndToEndTest, TakesTheCommandTailAsTypedButForLeadingBlanksAndLetterCase) {
  struct Case {
    std::string commandTail;
    std::string progressLine;
    std::string fileWritten;  // in C:\DATA
  };
  const Case cases[] = {
      {"   stats.ans", "Outputting: STATS.ANS", "STATS.ANS"},
      {" stats.ans   ", "Outputting: STATS.ANS   ", "STATS.ANS"},
      {"stats.ans", "Outputting: STATS.ANS", "STATS.ANS"},
      {" ..\\misc\\Neat.Ans", "Outputting: ..\\MISC\\NEAT.ANS", "../MISC/NEAT.ANS"},
      {" c:/misc/other.ans", "Outputting: C:/MISC/OTHER.ANS", "../MISC/OTHER.ANS"},
      // DOS keeps eight characters of a name and three of its extension.
      {" longfilename.ansi", "Outputting: LONGFILENAME.ANSI", "LONGFILE.ANS"},
  };
  DosSession dos;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string directory = CaseDirectory('T', i);
    fs::create_directories(dos / "MISC");
    dos.sampleHistoryIn(directory);
    dos.add(DosRun(cases[i].commandTail, directory).toFile());
  }
  std::vector<DosRunResult> runs = dos.start();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string directory = CaseDirectory('T', i);
    EXPECT_TRUE(SameBytes(PlainText(BannerLines(c.progressLine)), runs[i].output)) << c.commandTail;
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / directory / c.fileWritten)))
        << c.commandTail;
    fs::remove(dos / directory / c.fileWritten);
    EXPECT_EQ(NamesIn(dos / directory), std::vector<std::string>{"history.dat"}) << c.commandTail;
  }
}

TEST_F(DosEndToEndTest, RefusesPathsThatNameNoFile) {
  std::vector<std::string> tails = {
      " *.ans", " stat?.ans", " \tstats.ans", "\tstats.ans", " nowhere\\stats.ans",
      " nowhere/stats.ans", " q:\\stats.ans", " a|b.ans", " a<b.ans", " a\"b.ans"};
  // DOSBox refuses a path of 80 characters or more; a DOS cuts this one to
  // the name AAAAAAAA (LongPathsUpToTheCommandTailsLimit).
  if (Under(Emulator::dosbox)) tails.push_back(std::string(" ").append(125, 'a'));
  DosSession dos;
  for (std::size_t i = 0; i < std::size(tails); ++i) {
    dos.sampleHistoryIn(CaseDirectory('D', i));
    dos.add(DosRun(tails[i], CaseDirectory('D', i)).toFile());
  }
  std::vector<DosRunResult> runs = dos.start();
  for (std::size_t i = 0; i < std::size(tails); ++i) {
    EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[i].output)) << Visible(tails[i]);
    EXPECT_EQ(NamesIn(dos / CaseDirectory('D', i)), std::vector<std::string>{"history.dat"})
        << Visible(tails[i]);
  }
}

TEST_F(DosEndToEndTest, RefusesEveryWayOfNamingTheHistoryFile) {
  const std::string paths[] = {
      "history.dat", "HISTORY.DAT", ".\\history.dat", "./HISTORY.DAT", "sub\\..\\history.dat",
      "..\\data\\history.dat", "\\data\\history.dat", "c:\\data\\history.dat",
      "C:/DATA/HISTORY.DAT", "c:history.dat", "history.dat   ",
      // DOS cuts a name to 8.3, so these are the history's name too.
      "history.data", "c:\\data\\history.datafile"};
  DosSession dos;
  fs::create_directories(dos / "DATA" / "SUB");
  dos.sampleHistoryIn("DATA");
  fs::file_time_type modified = fs::last_write_time(dos / "DATA" / "history.dat");
  for (const std::string& path : paths) dos.add(DosRun(" " + path).toFile());
  std::vector<DosRunResult> runs = dos.start();
  for (std::size_t i = 0; i < std::size(paths); ++i) {
    EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[i].output)) << paths[i];
  }
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), HistoryOf(365, SampleDay()));
  EXPECT_TRUE(fs::last_write_time(dos / "DATA" / "history.dat") == modified);
  EXPECT_EQ(NamesIn(dos / "DATA"), (std::vector<std::string>{"SUB", "history.dat"}));
}

TEST_F(DosEndToEndTest, RedirectedOutputIsPlainTextAndTheScreenIsStillCleared) {
  DosSession dos;
  dos.sampleHistoryIn("DATA");
  dos.add(DosRun(" stats.ans").toFile());
  dos.add(DosRun(" *.ans").toFile());
  std::vector<DosRunResult> runs = dos.start();
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: STATS.ANS")), runs[0].output));
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[1].output));
  for (const DosRunResult& run : runs) {
    EXPECT_TRUE(ScreenShows(run.screen, {}));
    EXPECT_EQ(run.screen.row, 0);
    EXPECT_EQ(run.screen.column, 0);
  }
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "DATA" / "STATS.ANS")));
}

TEST_F(DosEndToEndTest, ALongPathMovesToTheNextLineAsTheConsoleFills) {
  // "C:\" and seven directories of eight letters: 66 characters, then a
  // name of two (the path fills the 80 columns) or three (it moves on).
  std::string directories = "C:";
  for (char letter = 'A'; letter < 'H'; ++letter) directories.append("\\").append(8, letter);
  DosSession dos;
  fs::path deepest = dos.root();
  for (char letter = 'A'; letter < 'H'; ++letter) deepest /= std::string(8, letter);
  fs::create_directories(deepest);
  dos.sampleHistoryIn("DATA");
  std::string fits = directories + "\\NE";     // 68 characters
  std::string moves = directories + "\\NEA";   // 69
  ASSERT_EQ(fits.size(), 68u);
  dos.add(DosRun(" " + fits));
  dos.add(DosRun(" " + moves));
  std::vector<DosRunResult> runs = dos.start();
  // A line filled to its last column is followed by no empty line.
  EXPECT_TRUE(ScreenShows(runs[0].screen, BannerLines("Outputting: " + fits)));
  EXPECT_EQ(runs[0].screen.row, 7);
  std::vector<ScreenLine> moved = BannerLines("Outputting: ");
  moved.insert(moved.begin() + 5, ScreenLine{moves, 0x0B});
  EXPECT_TRUE(ScreenShows(runs[1].screen, moved));
  EXPECT_EQ(runs[1].screen.row, 8);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(deepest / "NE")));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(deepest / "NEA")));
}

TEST_F(DosEndToEndTest, ClosedStandardHandlesNeverReachTheHistory) {
  struct Case {
    std::string closedHandles;
    std::string commandTail;
    bool written;
  };
  const Case cases[] = {{"1", " stats.ans", true},
                        {"012", " stats.ans", true},
                        {"12", " history.dat", false},
                        {"12", " *.ans", false},
                        {"12", " nowhere\\stats.ans", false}};
  DosSession dos;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string directory = CaseDirectory('C', i);
    dos.sampleHistoryIn(directory);
    dos.add(DosRun(cases[i].commandTail, directory).closing(cases[i].closedHandles));
  }
  std::vector<DosRunResult> runs = dos.start();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string directory = CaseDirectory('C', i);
    std::string label = c.closedHandles + c.commandTail;
    EXPECT_EQ(ReadFileBytes(dos / directory / "history.dat"), HistoryOf(365, SampleDay())) << label;
    // Standard output went to the null device: a cleared screen, no text.
    EXPECT_TRUE(ScreenShows(runs[i].screen, {})) << label;
    if (c.written) {
      EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / directory / "STATS.ANS")))
          << label;
    } else {
      EXPECT_EQ(NamesIn(dos / directory), std::vector<std::string>{"history.dat"}) << label;
    }
  }
}

TEST_F(DosEndToEndTest, ReadOnlyFilesAsAnUnprivilegedUser) {
  if (!Under(Emulator::dosbox)) {
    GTEST_SKIP() << "under FreeDOS no host permission reaches DOS: its own read-only "
                    "attribute is shown in ReadOnlyAttributes";
  }
  // DOSBox opens a host file that it may not write as a DOS file refused for
  // writing. Root may write anything, so DOSBox runs as nobody under root.
  DosSession dos;
  dos.sampleHistoryIn("SCREEN");
  WriteNewFile(dos / "SCREEN" / "STATS.ANS", "yesterday's screen");
  dos.sampleHistoryIn("HISTORY");
  dos.add(DosRun(" stats.ans", "SCREEN").toFile());
  dos.add(DosRun(" stats.ans", "HISTORY").toFile());
  std::vector<DosRunResult> runs =
      dos.start({true, {dos / "SCREEN" / "STATS.ANS", dos / "HISTORY" / "history.dat"}});
  if (!dos.notLaunched().empty()) GTEST_SKIP() << dos.notLaunched();
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[0].output));
  EXPECT_EQ(ReadFileBytes(dos / "SCREEN" / "STATS.ANS"), "yesterday's screen");
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: STATS.ANS")), runs[1].output));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "HISTORY" / "STATS.ANS")));
  EXPECT_EQ(ReadFileBytes(dos / "HISTORY" / "history.dat"), HistoryOf(365, SampleDay()));
}

TEST_F(DosEndToEndTest, ReadOnlyAttributes) {
  if (Under(Emulator::dosbox)) {
    GTEST_SKIP() << "DOSBox 0.74 lets a program open a file marked read-only for writing: on a "
                    "mounted host folder it keeps no attributes at all (setting one succeeds "
                    "without effect), and on a FAT disk image it writes the file regardless; "
                    "host permissions stand in for it in ReadOnlyFilesAsAnUnprivilegedUser";
  }
  // Marked read-only on C: by the runner, as the host files nobody may write.
  DosSession dos;
  dos.sampleHistoryIn("SCREEN");
  WriteNewFile(dos / "SCREEN" / "STATS.ANS", "yesterday's screen");
  dos.sampleHistoryIn("HISTORY");
  dos.sampleHistoryIn("BOTH");
  WriteNewFile(dos / "BOTH" / "STATS.ANS", "yesterday's screen");
  dos.add(DosRun(" stats.ans", "SCREEN").toFile());
  dos.add(DosRun(" stats.ans", "HISTORY").toFile());
  dos.add(DosRun(" stats.ans", "BOTH"));
  StartOptions how;
  how.readOnly = {dos / "SCREEN" / "STATS.ANS", dos / "HISTORY" / "history.dat",
                  dos / "BOTH" / "STATS.ANS", dos / "BOTH" / "history.dat"};
  std::vector<DosRunResult> runs = dos.start(how);
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[0].output));
  EXPECT_EQ(ReadFileBytes(dos / "SCREEN" / "STATS.ANS"), "yesterday's screen");
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: STATS.ANS")), runs[1].output));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "HISTORY" / "STATS.ANS")));
  EXPECT_EQ(ReadFileBytes(dos / "HISTORY" / "history.dat"), HistoryOf(365, SampleDay()));
  EXPECT_TRUE(ScreenShows(runs[2].screen, kUsageLines));
  EXPECT_EQ(ReadFileBytes(dos / "BOTH" / "STATS.ANS"), "yesterday's screen");
  EXPECT_EQ(ReadFileBytes(dos / "BOTH" / "history.dat"), HistoryOf(365, SampleDay()));
}

TEST_F(DosEndToEndTest, RefusesTheHistoryThroughASubstDrive) {
  if (!Under(Emulator::dosbox)) {
    GTEST_SKIP() << "needs DOSBox's SUBST, which mounts a folder once more under a second "
                    "letter; a DOS's SUBST is seen through by TRUENAME, and the FreeDOS boot "
                    "floppy has none";
  }
  // DOSBox's SUBST mounts the folder once more, a drive that TRUENAME does
  // not trace back to C:, so only the file itself can tell.
  DosSession dos;
  dos.sampleHistoryIn("DATA");
  dos.first("SUBST X: C:\\DATA");
  dos.add(DosRun(" x:\\history.dat").toFile());
  dos.add(DosRun(" X:HISTORY.DAT").toFile());
  dos.add(DosRun(" x:\\stats.ans").toFile());
  std::vector<DosRunResult> runs = dos.start();
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[0].output));
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[1].output));
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), HistoryOf(365, SampleDay()));
  // The drive does reach the data directory.
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: X:\\STATS.ANS")), runs[2].output));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "DATA" / "STATS.ANS")));
}

TEST_F(DosEndToEndTest, AFullDiskKeepsWhatFittedAndShowsTheUsageScreen) {
  if (!Under(Emulator::dosbox)) GTEST_SKIP() << "needs DOSBox's IMGMOUNT for the full floppy";
  // A host folder cannot fill up under DOSBox (it buffers the writes and
  // loses their failure), a disk image can: a 160 KB floppy with one
  // 512-byte cluster left, which takes the first of the screen's writes.
  DosSession dos;
  dos.sampleHistoryIn("DATA");
  WriteNewFile(dos / "FLOPPY.IMG", FullFloppy(1));
  dos.first("IMGMOUNT A " + (dos / "FLOPPY.IMG").string() + " -t floppy");
  dos.add(DosRun(" a:\\stats.ans").toFile());
  std::vector<DosRunResult> runs = dos.start();
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[0].output));
  std::string floppy = ReadFileBytes(dos / "FLOPPY.IMG");
  std::optional<FloppyFile> screen = FindOnFloppy(floppy, "STATS   ANS");
  ASSERT_TRUE(screen) << "no STATS.ANS on the floppy";
  EXPECT_LT(screen->length, ExpectedSampleScreen().size()) << "not the whole screen";
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen().substr(0, 512), screen->firstCluster));
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), HistoryOf(365, SampleDay()));
}

// The text as a regular expression that matches it alone.
std::string Literally(const std::string& text) {
  std::string pattern;
  for (char c : text) {
    if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// Batch lines that note the ERRORLEVEL that the line before them left, in
// `file` (a DOS path): a line for each of 1 to 6 that it reaches, as
// LevelsUpTo gives them.
std::string NotingTheErrorlevel(const std::string& file) {
  std::string lines;
  for (int level = 1; level <= 6; ++level) {
    std::string n = std::to_string(level);
    lines += "IF ERRORLEVEL " + n + " ECHO ERRORLEVEL " + n + " or more>> " + file + "\r\n";
  }
  return lines;
}

std::string LevelsUpTo(int errorlevel) {
  std::string levels;
  for (int level = 1; level <= errorlevel; ++level) {
    levels += "ERRORLEVEL " + std::to_string(level) + " or more\r\n";
  }
  return levels;
}

// Today's date on this machine, in the order the emulator's shell writes it
// ("%m-%d-%Y" for FreeCOM's DATE, "%d-%m-%Y" for DOSBox's DIR).
std::string LocalDate(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// A text file that the tree keeps with LF line ends, with the CR LF that
// DOS and the zip give it.
std::string WithDosLineEnds(std::string text) {
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
    text.insert(at, 1, '\r');
  }
  return text;
}

TEST_F(DosEndToEndTest, TheEventBatchLogsADatedLineAndWhatBbneatSaidAndEndsWithItsErrorlevel) {
  // Each night the batch runs twice: CALLed from the board's own nightly
  // batch, which looks at the ERRORLEVEL after it, and started as a board's
  // event starts a program, through this DOS's shell, for the screen it
  // leaves. (DOSBox's shell started with /C ends with the first batch that
  // a CALL returns from, so the board's batch runs at the top.) Neither
  // DOSBox nor the FreeDOS boot floppy has a FIND, which the batch does
  // without, and DOSBox's shell has no DATE.
  const bool dosbox = Under(Emulator::dosbox);
  const std::string shell = dosbox ? "Z:\\COMMAND.COM" : "A:\\COMMAND.COM";
  std::string batch = WithDosLineEnds(ReadFileBytes(BBEVENT_BAT));
  enum class History { sample, empty };
  struct Night {
    const char* name;
    bool program;          // BBNEAT.COM is on the PATH
    bool screenDirectory;  // C:\RG\MISC is there
    History history;
    int errorlevel;
    std::string reason;  // the line after the usage screen; empty: the banner
  };
  const Night nights[] = {
      {"a good night", true, true, History::sample, 0, ""},
      {"a night without the screen's directory", true, false, History::sample, 3,
       "Reason: cannot open C:\\RG\\MISC\\NEAT.ANS for writing: path not found"},
      {"a night whose history holds no day", true, true, History::empty, 2,
       "Reason: C:\\RG\\DATA\\HISTORY.DAT holds no complete day"},
      {"a night without BBNEAT.COM", false, true, History::sample, 5, ""},
  };
  const std::string yesterday = "yesterday's screen";
  const std::string earlierLog = "what BBNEAT said on earlier nights\r\n";
  const std::string notRun = "BBNEAT did not run or refused to; see above.";
  const std::string ran = "BBNEAT C:\\RG\\MISC\\NEAT.ANS";
  // The board's batch: the ERRORLEVEL it finds after the CALL, and what is
  // left of the batch's variables in the environment.
  std::string event = "@ECHO OFF\r\nCALL C:\\RG\\BBEVENT.BAT\r\n";
  event += NotingTheErrorlevel("C:\\LEVEL.TXT");
  event += "ECHO [%BBNEAT%%BBDATA%%BBSCREEN%%BBWORK%]> C:\\LEFT.TXT\r\n";
  for (const Night& night : nights) {
    SCOPED_TRACE(night.name);
    DosSession dos;
    WriteNewFile(dos / "RG" / "BBEVENT.BAT", batch);
    if (night.program) fs::copy_file(BBNEAT_COM, dos / "RG" / "BBNEAT.COM");
    WriteNewFile(dos / "RG" / "BBNEAT.LOG", earlierLog);
    WriteNewFile(dos / "LEVEL.TXT", "");
    if (night.screenDirectory) WriteNewFile(dos / "RG" / "MISC" / "NEAT.ANS", yesterday);
    if (night.history == History::sample) {
      dos.sampleHistoryIn(fs::path("RG") / "DATA");
    } else {
      WriteNewFile(dos / "RG" / "DATA" / "history.dat", "");
    }
    WriteNewFile(dos / "EVENT.BAT", event);
    dos.first(dosbox ? "SET PATH=C:\\RG;Z:\\" : "SET PATH=C:\\RG;A:\\");
    dos.first("CALL C:\\EVENT.BAT");
    dos.first("CD \\");
    const std::string dayBefore = LocalDate(dosbox ? "%d-%m-%Y" : "%m-%d-%Y");
    dos.add(DosRun(" /C C:\\RG\\BBEVENT.BAT", "").startingInstead(shell));
    std::vector<DosRunResult> runs = dos.start();
    const std::string dayAfter = LocalDate(dosbox ? "%d-%m-%Y" : "%m-%d-%Y");
    ASSERT_EQ(runs.size(), 1u);

    EXPECT_EQ(ReadFileBytes(dos / "LEVEL.TXT"), LevelsUpTo(night.errorlevel))
        << "the ERRORLEVEL the batch ended with";
    EXPECT_EQ(ReadFileBytes(dos / "LEFT.TXT"), "[]\r\n") << "a variable of the batch is left set";
    std::vector<ScreenLine> said = kUsageLines;
    if (!night.program) {
      said.clear();
    } else if (night.reason.empty()) {
      said = BannerLines("Outputting: C:\\RG\\MISC\\NEAT.ANS");
    } else {
      said.push_back({night.reason});
    }
    // What each run adds: the date (FreeCOM's DATE, fed an empty line, or
    // the listing of the file just written in DOSBox, whose shell has no
    // DATE; its hours before ten take one digit), then the batch's own line
    // (which keeps BBNEAT.OUT from being an empty file beside an empty
    // history, which would not take BBNEAT's text) and what BBNEAT printed,
    // or the shell's word that there is no such program and the batch's
    // own line.
    std::string date = "(" + Literally(dayBefore) + "|" + Literally(dayAfter) + ")";
    std::string dated =
        dosbox ? "Directory of C:\\\\RG\\\\\\.\r\nBBNIGHT  TXT +2 " + date +
                     " +[0-9]{1,2}:[0-9]{2}\r\n +1 File\\(s\\) +2 Bytes\\.\r\n +0 Dir\\(s\\) +[0-9,]+ Bytes free\\.\r\n"
               : "Current date is [A-Z][a-z]{2} " + date + "\r\nEnter new date \\(mm-dd-\\[cc\\]yy\\): \r\n";
    std::string printed = Literally(ran + "\r\n") +
                          (night.program ? Literally(PlainText(said))
                           : dosbox      ? Literally("Illegal command: BBNEAT.\r\n" + notRun + "\r\n")
                                         : Literally(notRun + "\r\n"));
    std::string log = ReadFileBytes(dos / "RG" / "BBNEAT.LOG");
    EXPECT_TRUE(std::regex_match(log, std::regex(Literally(earlierLog) + dated + printed + dated + printed)))
        << "the log after two runs:\n" << Visible(log);
    if (night.errorlevel == 0) {
      EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "RG" / "MISC" / "NEAT.ANS")));
    } else if (night.screenDirectory) {
      EXPECT_EQ(ReadFileBytes(dos / "RG" / "MISC" / "NEAT.ANS"), yesterday);
    } else {
      EXPECT_FALSE(fs::exists(dos / "RG" / "MISC"));
    }
    if (night.history == History::sample) {
      EXPECT_EQ(ReadFileBytes(dos / "RG" / "DATA" / "history.dat"), HistoryOf(365, SampleDay()));
    } else {
      EXPECT_EQ(ReadFileBytes(dos / "RG" / "DATA" / "history.dat"), "");
    }

    const ScreenDump& screen = runs[0].screen;
    ASSERT_TRUE(screen.recorded);
    if (!night.program) {
      // BBNEAT never cleared the screen: the batch's line is somewhere on it.
      EXPECT_NE(screen.characters.find(notRun), std::string::npos) << screen.characters;
      continue;
    }
    // On the screen that BBNEAT cleared: nothing on a good night; on a bad
    // one what BBNEAT said and the batch's line after it.
    std::vector<std::string> shown;
    if (night.errorlevel != 0) {
      shown.push_back(ran);
      for (const ScreenLine& line : said) shown.push_back(line.text);
      shown.push_back("BBNEAT did not write C:\\RG\\MISC\\NEAT.ANS; see above.");
    }
    for (int row = 0; row < screen.rows; ++row) {
      std::string text = row < static_cast<int>(shown.size()) ? shown[row] : "";
      EXPECT_EQ(screen.characters.substr(static_cast<std::size_t>(row) * screen.columns, screen.columns),
                text + std::string(screen.columns - text.size(), ' '))
          << "row " << row;
    }
  }
}

// examples/BBEVENT.BAT as the zip carries it (CR LF), with the paths at
// its top set to these.
std::string EventBatch(const std::string& data, const std::string& screen, const std::string& work) {
  std::string batch = ReadFileBytes(BBEVENT_BAT);
  for (const auto& [name, value] : {std::pair{"BBDATA", data}, {"BBSCREEN", screen}, {"BBWORK", work}}) {
    std::string line = std::string("\nSET ") + name + "=";
    std::size_t at = batch.find(line);
    EXPECT_NE(at, std::string::npos) << "no " << line << " in BBEVENT.BAT";
    if (at == std::string::npos) continue;
    batch.replace(at + line.size(), batch.find('\n', at + 1) - at - line.size(), value);
  }
  return WithDosLineEnds(batch);
}

// A board's nightly batch in C:\BOARD that CALLs the event batch and notes
// the ERRORLEVEL it ends with (in C:\LEVEL.TXT, one line for each of 1 to
// 6 that it reaches) and the drive and directory it is left in (C:\WHERE.TXT).
std::string BoardBatchCalling(const std::string& event) {
  return "@ECHO OFF\r\nC:\r\nCD \\BOARD\r\nCALL " + event + "\r\n" +
         NotingTheErrorlevel("C:\\LEVEL.TXT") + "CD> C:\\WHERE.TXT\r\n";
}

TEST_F(DosEndToEndTest, TheEventBatchRunsInTheDataDirectoryOnAnyDriveAndGoesBack) {
  // The board's batch runs in C:\BOARD and CALLs the event batch; the data
  // is on another drive (a floppy in B:), or on C: in a directory of its
  // own. The board's own directory holds a HISTORY.DAT of other figures,
  // which a run left on C: would show; and it must be where it was after.
  const DayFigures boardDay = AllFigures(7, 100);
  const std::string boardHistory = HistoryOf(100, boardDay);
  TemporaryDirectory linux;
  WriteNewFile(linux / "history.dat", boardHistory);
  RunOptions options;
  options.arguments = {"neat.ans"};
  options.directory = linux.path();
  RunProgram(LINUX_BBNEAT, options);
  const std::string boardScreen = ReadFileBytes(linux / "NEAT.ANS");
  ASSERT_GE(boardScreen.size(), 751u);
  for (const char* data : {"B:\\DATA", "C:\\RG\\DATA"}) {
    SCOPED_TRACE(data);
    DosSession dos;
    WriteNewFile(dos / "RG" / "BBEVENT.BAT", EventBatch(data, "C:\\RG\\MISC\\NEAT.ANS", "C:\\RG"));
    fs::copy_file(BBNEAT_COM, dos / "RG" / "BBNEAT.COM");
    WriteNewFile(dos / "RG" / "MISC" / "NEAT.ANS", "yesterday's screen");
    WriteNewFile(dos / "BOARD" / "history.dat", HistoryOf(365, SampleDay()));
    WriteNewFile(dos / "LEVEL.TXT", "");
    WriteNewFile(dos / "NIGHTLY.BAT", BoardBatchCalling("C:\\RG\\BBEVENT.BAT"));
    StartOptions how;
    DiskImage floppy(dos / "B.IMG", 1440);
    if (data[0] == 'B') {
      floppy.makeDirectory("DATA");
      floppy.put("DATA/HISTORY.DAT", boardHistory);
      if (Under(Emulator::dosbox)) {
        dos.first("IMGMOUNT B C:\\B.IMG -t floppy");
      } else {
        how.driveB = "image=" + (dos / "B.IMG").string();
      }
    } else {
      WriteNewFile(dos / "RG" / "DATA" / "history.dat", boardHistory);
    }
    dos.first(Under(Emulator::dosbox) ? "SET PATH=C:\\RG;Z:\\" : "SET PATH=C:\\RG;A:\\");
    dos.first("CALL C:\\NIGHTLY.BAT");
    dos.start(how);
    EXPECT_TRUE(SameBytes(boardScreen, ReadFileBytes(dos / "RG" / "MISC" / "NEAT.ANS")));
    EXPECT_EQ(ReadFileBytes(dos / "LEVEL.TXT"), "") << "the ERRORLEVEL the batch ended with";
    EXPECT_EQ(ReadFileBytes(dos / "WHERE.TXT"), "C:\\BOARD\r\n") << "where the board's batch is left";
    EXPECT_EQ(ReadFileBytes(dos / "BOARD" / "history.dat"), HistoryOf(365, SampleDay()));
  }
}

TEST_F(DosEndToEndTest, ANightWithoutBbneatStaysFailedOnAFullWorkDisk) {
  if (Under(Emulator::dosbox)) {
    GTEST_SKIP() << "DOSBox writes what a full disk image has no room for into its root "
                    "directory, so a full BBWORK cannot be shown there";
  }
  // BBWORK is a floppy in B: that earlier nights filled, with the programs
  // the batch wrote then. A night whose BBNEAT.COM is gone must still end
  // with ERRORLEVEL 5 and say so; with BBNEAT there, its output cannot be
  // kept but the screen is written (ERRORLEVEL 4), and the batch says the
  // disk is full, not that the screen was not written. The board's batch
  // runs through the shell, for the screen it leaves.
  std::string batch = EventBatch("C:\\RG\\DATA", "C:\\RG\\MISC\\NEAT.ANS", "B:");
  std::map<std::string, std::string> programs;  // what the batch's ECHO lines write
  for (std::size_t at = 0, end; (end = batch.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = batch.substr(at, end - at);
    const std::string work = " %BBWORK%\\";
    std::size_t into = line.rfind(work);
    if (!line.starts_with("ECHO ") || into == std::string::npos || !line.ends_with(".COM")) continue;
    std::size_t text = line.rfind('>', into);
    if (line[text - 1] == '>') --text;
    programs[line.substr(into + work.size())] += line.substr(5, text - 5) + "\r\n";
  }
  ASSERT_TRUE(programs.contains("ERRLEV5.COM"));
  const std::string shell = "A:\\COMMAND.COM";
  for (bool withBbneat : {false, true}) {
    SCOPED_TRACE(withBbneat ? "BBNEAT.COM there" : "BBNEAT.COM gone");
    DosSession dos;
    WriteNewFile(dos / "RG" / "BBEVENT.BAT", batch);
    if (withBbneat) fs::copy_file(BBNEAT_COM, dos / "RG" / "BBNEAT.COM");
    WriteNewFile(dos / "RG" / "MISC" / "NEAT.ANS", "yesterday's screen");
    dos.sampleHistoryIn(fs::path("RG") / "DATA");
    WriteNewFile(dos / "LEVEL.TXT", "");
    WriteNewFile(dos / "NIGHTLY.BAT", BoardBatchCalling("C:\\RG\\BBEVENT.BAT"));
    DiskImage work(dos / "B.IMG", 1440);
    for (const auto& [name, bytes] : programs) work.put(name, bytes);
    work.put("BBNEAT.LOG", "what BBNEAT said on earlier nights\r\n");
    work.fill();
    StartOptions how;
    how.driveB = "image=" + work.file().string();
    dos.first("SET PATH=C:\\RG;A:\\");
    dos.add(DosRun(" /C C:\\NIGHTLY.BAT", "").startingInstead(shell));
    std::vector<DosRunResult> runs = dos.start(how);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(ReadFileBytes(dos / "LEVEL.TXT"), LevelsUpTo(withBbneat ? 4 : 5))
        << "the ERRORLEVEL the batch ended with";
    const std::string said = withBbneat ? "BBNEAT could not write to B:\\BBNEAT.OUT: is that disk full?"
                                        : "BBNEAT did not run or refused to; see above.";
    EXPECT_NE(runs[0].screen.characters.find(said), std::string::npos) << runs[0].screen.characters;
    if (withBbneat) {
      EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "RG" / "MISC" / "NEAT.ANS")));
    } else {
      EXPECT_EQ(ReadFileBytes(dos / "RG" / "MISC" / "NEAT.ANS"), "yesterday's screen");
    }
  }
}

TEST_F(DosEndToEndTest, AnOutputThatCannotBeWrittenIsToldOnStandardError) {
  // Standard output on a file opened for reading only: neither the banner
  // nor the usage screen can be written, so the failure escapes the trap
  // and is told on standard error, the screen; the files are settled.
  DosSession dos;
  dos.sampleHistoryIn("DATA");
  WriteNewFile(dos / "OUT.TXT", "");
  WriteNewFile(dos / "EMPTY" / "STATS.ANS", "yesterday's screen");
  dos.add(DosRun(" stats.ans").toFile("<C:\\OUT.TXT"));
  dos.add(DosRun(" stats.ans", "EMPTY").toFile("<C:\\OUT.TXT"));
  std::vector<DosRunResult> runs = dos.start();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(ScreenShows(runs[0].screen, {{"bbneat: cannot write to the console"}}));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "DATA" / "STATS.ANS")));
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), HistoryOf(365, SampleDay()));
  // A history that holds no day: the screen file is emptied all the same;
  // the output, an empty file beside an empty history, is not written to
  // at all, so nothing fails there.
  EXPECT_TRUE(ScreenShows(runs[1].screen, {}));
  EXPECT_EQ(ReadFileBytes(dos / "EMPTY" / "STATS.ANS"), "");
  EXPECT_EQ(ReadFileBytes(dos / "EMPTY" / "HISTORY.DAT"), "");
  EXPECT_EQ(ReadFileBytes(dos / "OUT.TXT"), "");
}

// A failure that escapes the trap is told whole on standard error, however
// long its path. A history without a day fails the run with the screen
// file still uncut, the usage screen tells that, and the end of the
// program then finds the file to hold exactly the bytes of that short
// history, with nowhere left to show it.
// DOS's paths are short (DOSBox refuses 80 characters): 78 are enough for
// the line to outgrow 128 bytes.
TEST_F(DosEndToEndTest, ALongEscapedFailureIsToldWhole) {
  DosSession dos;
  std::string path = "C:";
  fs::path held = dos.root();
  for (const char* name :
       {"BULLETIN.DIR", "RENEGADE.BBS", "MAPLEWRK.NET", "SCREENS.ANS", "NIGHTLY.RUN", "BULLETIN.ANS"}) {
    path.append("\\").append(name);
    held /= name;
  }
  ASSERT_EQ(path.size(), 78u);
  const std::string history(44, 'h');
  const std::string screen = history;
  WriteNewFile(dos / "DATA" / "history.dat", history);
  WriteNewFile(held, screen);
  dos.add(DosRun(" " + path).toFile());
  std::vector<DosRunResult> runs = dos.start();
  const std::string line = "bbneat: " + path + " holds the history (a view or a copy of it)";
  ASSERT_GT(line.size(), 128u) << "the path is long enough for a 128-byte line to cut it";
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[0].output));
  EXPECT_TRUE(ScreenShows(runs[0].screen, {{line.substr(0, 80)}, {line.substr(80)}}));
  // The line's end: the cursor at the start of the next row.
  EXPECT_EQ(runs[0].screen.row, 2);
  EXPECT_EQ(runs[0].screen.column, 0);
  EXPECT_EQ(ReadFileBytes(held), screen);
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), history);
}

TEST_F(DosEndToEndTest, AFailedCloseFailsTheRunAndSaysWhichFile) {
  // DOS fails a close when it cannot write the file's directory entry out
  // (a disk gone bad, a network drive lost), which neither emulator can be
  // made to do: CPROBE.COM fails the program's closes instead, from the
  // n-th on, as DOS does (carry set, access denied, and GET EXTENDED ERROR
  // saying so). Counted first in a run where none fails, its text on the
  // console: the screen file is the last closed, the history before it.
  // (Text to a file is held up to the history and the screen file first,
  // each opened by its path for reading, after the screen file's close.)
  DosSession counting;
  counting.sampleHistoryIn("DATA");
  counting.add(DosRun(" stats.ans").withSwitches("/E /R"));
  std::vector<DosRunResult> counted = counting.start();
  ASSERT_EQ(counted.size(), 1u);
  const int closes = counted[0].screen.closes;
  ASSERT_GE(closes, 2) << "the history's close and the screen file's";
  DosSession dos;
  dos.sampleHistoryIn("ALL");
  dos.sampleHistoryIn("LAST");
  dos.add(DosRun(" stats.ans", "ALL").toFile().withSwitches("/E /R", 2).failingClosesFrom(1));
  dos.add(DosRun(" stats.ans", "LAST").toFile().withSwitches("/E /R", 3).failingClosesFrom(closes));
  std::vector<DosRunResult> runs = dos.start();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines) + "Reason: cannot close C:\\ALL\\HISTORY.DAT: access denied\r\n",
                        runs[0].output));
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines) + "Reason: cannot close C:\\LAST\\STATS.ANS: access denied\r\n",
                        runs[1].output));
  // What was written before the failed close is on disk, and the history
  // is as it was.
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "LAST" / "STATS.ANS")));
  for (const char* directory : {"ALL", "LAST"}) {
    EXPECT_EQ(ReadFileBytes(dos / directory / "history.dat"), HistoryOf(365, SampleDay())) << directory;
  }
}

TEST_F(DosEndToEndTest, TheNullDeviceTakesTheScreen) {
  DosSession dos;
  dos.sampleHistoryIn("DATA");
  dos.add(DosRun(" nul").toFile());
  dos.add(DosRun(" c:\\data\\nul.ans").toFile());
  std::vector<DosRunResult> runs = dos.start();
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: NUL")), runs[0].output));
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: C:\\DATA\\NUL.ANS")), runs[1].output));
  EXPECT_EQ(NamesIn(dos / "DATA"), std::vector<std::string>{"history.dat"});
}

TEST_F(DosEndToEndTest, TooLittleMemorySaysSoAndTouchesNothing) {
  // DOS hands a .COM program less than its 64 KB segment when no more is
  // free. CPROBE.COM leaves it a hole of so many kilobytes, below a block
  // holding a pattern that every run checks unchanged: the program's stack
  // must stay in its own memory, whatever SP DOS starts it with. DOS takes
  // the copy of the environment it gives the program from the same hole,
  // as from a board's one free block, so the hole is what MEM would show
  // free: the need the READMEs state (DOS_MEMORY_KB) runs the program, and
  // a kilobyte less is refused.
  const int enough = DOS_MEMORY_KB, tooLittle = DOS_MEMORY_KB - 1;
  DosSession dos;
  WriteNewFile(dos / "DATA" / "STATS.ANS", "yesterday's screen");
  dos.add(DosRun(" stats.ans").leavingMemory(tooLittle));
  dos.add(DosRun(" stats.ans").leavingMemory(tooLittle).toFile().withSwitches("/E /R", 5));
  dos.add(DosRun(" stats.ans").leavingMemory(tooLittle).toFile().withSwitches("/K -e", 5));
  dos.add(DosRun(" stats.ans").leavingMemory(tooLittle).toFile().withSwitches("/R /EX"));
  // Switches that follow one another without a blank.
  dos.add(DosRun(" stats.ans").leavingMemory(tooLittle).toFile().withSwitches("/R/E", 5));
  // Enough for code, data and stack: the run goes as ever.
  dos.sampleHistoryIn("ENOUGH");
  dos.add(DosRun(" stats.ans", "ENOUGH").leavingMemory(enough).toFile());
  dos.add(DosRun(" stats.ans", "OTHER"));
  std::vector<DosRunResult> runs = dos.start();
  // Said where the cursor was, in the probe's pattern: the screen is not
  // cleared.
  const std::string message = "bbneat: not enough memory";
  for (std::size_t i = 0; i < 5; ++i) {
    const ScreenDump& screen = runs[i].screen;
    ASSERT_TRUE(screen.recorded) << "run " << i;
    EXPECT_EQ(screen.attributes, std::string(screen.attributes.size(), kProbePatternAttribute))
        << "run " << i << ": the screen is cleared";
    // Under /E, on standard output, which the event batch keeps in its log.
    bool onStandardOutput = i == 1 || i == 2 || i == 4;
    EXPECT_EQ(runs[i].output, onStandardOutput ? message + "\r\n" : "") << "run " << i;
    EXPECT_EQ(screen.characters.substr(10 * 80 + 5, message.size()),
              onStandardOutput ? screen.before.characters.substr(10 * 80 + 5, message.size()) : message)
        << "run " << i;
    EXPECT_EQ(screen.row, onStandardOutput ? 10 : 11) << "run " << i;
  }
  EXPECT_EQ(NamesIn(dos / "DATA"), std::vector<std::string>{"STATS.ANS"});
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "STATS.ANS"), "yesterday's screen");
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: STATS.ANS")), runs[5].output));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "ENOUGH" / "STATS.ANS")));
  // With the memory back, the next run goes as ever.
  EXPECT_TRUE(ScreenShows(runs[6].screen, kUsageLines));
}

TEST_F(DosEndToEndTest, CriticalErrorsFailTheCallWithoutAQuestion) {
  if (Under(Emulator::dosbox)) {
    GTEST_SKIP() << "DOSBox's DOS never calls the critical-error handler (INT 24h): its drives "
                    "report a missing disk or a failed write straight back to the program, so "
                    "the handler's \"fail\" answer cannot be shown here";
  }
  // A drive with no disk in it, and a write-protected floppy: DOS asks the
  // critical-error handler, and the default one would wait for a key at
  // "Abort, Retry, Fail?" (and the batch would never end).
  for (const char* driveB : {"empty", "write-protected"}) {
    DosSession dos;
    dos.sampleHistoryIn("DATA");
    dos.add(DosRun(" b:\\stats.ans"));
    dos.add(DosRun(" b:\\stats.ans").breakCheckingOff());
    dos.add(DosRun(" b:stats.ans").toFile());
    StartOptions how;
    how.driveB = driveB;
    std::vector<DosRunResult> runs = dos.start(how);
    EXPECT_TRUE(ScreenShows(runs[0].screen, kUsageLines)) << driveB;
    EXPECT_TRUE(ScreenShows(runs[1].screen, kUsageLines)) << driveB;
    EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[2].output)) << driveB;
    EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), HistoryOf(365, SampleDay())) << driveB;
    EXPECT_EQ(NamesIn(dos / "DATA"), std::vector<std::string>{"history.dat"}) << driveB;
  }
}

TEST_F(DosEndToEndTest, SharingConflictsFailTheRun) {
  GTEST_SKIP() << (Under(Emulator::dosbox)
                       ? "DOSBox has no SHARE: it grants every open whatever sharing mode another "
                         "program asked for, so a history held alone by the board cannot be made here"
                       : "the FreeDOS boot floppy has no SHARE, without which DOS grants every "
                         "open whatever sharing mode another program asked for");
}

TEST_F(DosEndToEndTest, BreakKeysDoNotStopTheRun) {
  if (Under(Emulator::dosbox)) {
    GTEST_SKIP() << "DOSBox's DOS does not look for Ctrl-C or Ctrl-Break during DOS calls, so no "
                    "key can stop a program here with or without the program's break handler; "
                    "that the break-checking setting is put back is checked in every run";
  }
  // The keys are waiting from the program's first DOS call on. With break
  // checking on, DOS looks for them at each call, and would hand them to
  // the Ctrl-C handler the program inherited (the shell's, which stops it)
  // unless the program has put its own in first or turned the checking off;
  // CPROBE.COM's stand-in for the shell's notes it instead.
  struct Case {
    std::string keys;
    bool breakChecking;
    bool redirected;
  };
  const Case cases[] = {{"C", true, false}, {"B", true, false}, {"CB", true, true},
                        {"C", false, false}, {"B", false, true}};
  DosSession dos;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string directory = CaseDirectory('K', i);
    dos.sampleHistoryIn(directory);
    DosRun run(" stats.ans", directory);
    run.pressing(c.keys);
    if (!c.breakChecking) run.breakCheckingOff();
    if (c.redirected) run.toFile();
    dos.add(run);
  }
  std::vector<DosRunResult> runs = dos.start();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string label = c.keys + (c.breakChecking ? ", break checking on" : ", off");
    EXPECT_EQ(runs[i].screen.breakDuringFunction, 0)
        << label << ": a break key reached the inherited handler during DOS function "
        << std::hex << runs[i].screen.breakDuringFunction;
    if (c.redirected) {
      EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: STATS.ANS")), runs[i].output)) << label;
    } else {
      // With checking back on, DOS meets the key at the program's exit
      // call, the run done, and echoes it below "Done...".
      std::vector<ScreenLine> shown = BannerLines("Outputting: STATS.ANS");
      if (c.breakChecking) shown.push_back({"^C"});
      EXPECT_TRUE(ScreenShows(runs[i].screen, shown)) << label;
    }
    if (!c.breakChecking) {
      bool waiting = c.keys == "C" ? runs[i].screen.keysLeft > 0 : runs[i].screen.breakBitLeft;
      EXPECT_TRUE(waiting) << label << ": the key is no longer waiting after the run";
    }
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(),
                          ReadFileBytes(dos / CaseDirectory('K', i) / "STATS.ANS")))
        << label;
  }
}

TEST_F(DosEndToEndTest, LongPathsUpToTheCommandTailsLimit) {
  if (Under(Emulator::dosbox)) {
    GTEST_SKIP() << "DOSBox refuses every path of 80 characters or more, which a DOS takes";
  }
  // Long by "." and by names that DOS cuts to eight characters: the path
  // as typed is what the banner shows, TRUENAME's short one is opened.
  auto padded = [](std::string head, const std::string& tail, std::size_t length) {
    while (head.size() + 2 + tail.size() <= length) head += "\\.";
    return head + tail;
  };
  struct Case {
    std::string commandTail;
    std::string fileWritten;  // in C:\DATA; empty: refused
  };
  const Case cases[] = {
      {padded(" c:\\data", "\\long126.ans", 126), "LONG126.ANS"},
      {padded(" ..\\data", "\\long080.ans", 80), "LONG080.ANS"},
      {std::string(" ").append(125, 'a'), "AAAAAAAA"},
      {" c:\\datafolder\\..\\data\\statisticsfile.ansi" + std::string(60, ' '), "STATISTI.ANS"},
      {padded(" c:\\data", "\\history.dat", 100), ""},
      {padded(" c:\\data", "\\history.datafile", 126), ""},
  };
  DosSession dos;
  fs::create_directories(dos / "DATAFOLD");
  dos.sampleHistoryIn("DATA");
  for (const Case& c : cases) {
    ASSERT_GE(c.commandTail.size(), 80u) << c.commandTail;
    ASSERT_LE(c.commandTail.size(), 126u) << c.commandTail;
    dos.add(DosRun(c.commandTail).toFile());
  }
  std::vector<DosRunResult> runs = dos.start();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    if (c.fileWritten.empty()) {
      EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[i].output)) << c.commandTail;
      continue;
    }
    // Too long for the 80 columns after "Outputting: ", the path has a line
    // of its own.
    std::vector<ScreenLine> banner = BannerLines("Outputting: ");
    std::string shown = c.commandTail.substr(1);
    for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    banner.insert(banner.begin() + 5, ScreenLine{shown});
    EXPECT_TRUE(SameBytes(PlainText(banner), runs[i].output)) << c.commandTail;
    EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "DATA" / c.fileWritten)))
        << c.commandTail;
  }
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), HistoryOf(365, SampleDay()));
  std::vector<std::string> expected = {"AAAAAAAA", "LONG080.ANS", "LONG126.ANS", "STATISTI.ANS",
                                       "history.dat"};
  EXPECT_EQ(NamesIn(dos / "DATA"), expected);
}

TEST_F(DosEndToEndTest, RunsWhereDosReportsVersion330) {
  // The oldest DOS with every service the program calls.
  DosSession dos;
  StartOptions how;
  if (Under(Emulator::dosbox)) {
    dos.first("VER SET 3 30");
  } else {
    how.config = {"VERSION=3.30"};
  }
  dos.sampleHistoryIn("DATA");
  dos.add(DosRun(" c:\\data\\stats.ans"));
  dos.add(DosRun(" ..\\data\\history.dat").toFile());
  dos.add(DosRun("", "EMPTY"));
  std::vector<DosRunResult> runs = dos.start(how);
  for (const DosRunResult& run : runs) {
    EXPECT_EQ(run.screen.before.dosMajor, 3);
    EXPECT_EQ(run.screen.before.dosMinor, 30);
  }
  EXPECT_TRUE(ScreenShows(runs[0].screen, BannerLines("Outputting: C:\\DATA\\STATS.ANS")));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "DATA" / "STATS.ANS")));
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[1].output));
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), HistoryOf(365, SampleDay()));
  EXPECT_TRUE(ScreenShows(runs[2].screen, kUsageLines));
  EXPECT_EQ(NamesIn(dos / "EMPTY"), std::vector<std::string>{"HISTORY.DAT"});
}

TEST_F(DosEndToEndTest, RefusesADosBefore30WithOneLine) {
  // DOS 2 lacks services the program calls (TRUENAME, CREATE NEW), and
  // fails others in ways it cannot tell: the entry code says so and ends,
  // with nothing set and nothing on disk.
  DosSession dos;
  StartOptions how;
  if (Under(Emulator::dosbox)) {
    dos.first("VER SET 2 11");
  } else {
    how.config = {"VERSION=2.11"};
  }
  dos.sampleHistoryIn("DATA");
  dos.add(DosRun(" stats.ans").toFile().withSwitches("", 5));
  dos.add(DosRun(" stats.ans", "EMPTY").withSwitches("", 5));
  std::vector<DosRunResult> runs = dos.start(how);
  ASSERT_EQ(runs.size(), 2u);
  for (const DosRunResult& run : runs) EXPECT_EQ(run.screen.before.dosMajor, 2);
  EXPECT_EQ(runs[0].output, "bbneat needs DOS 3.0 or later\r\n");
  // On the screen, where the cursor was; nothing cleared.
  const ScreenDump& screen = runs[1].screen;
  ASSERT_TRUE(screen.recorded);
  EXPECT_EQ(screen.characters.substr(10 * 80 + 5, 29), "bbneat needs DOS 3.0 or later");
  EXPECT_EQ(screen.attributes, std::string(screen.attributes.size(), kProbePatternAttribute));
  EXPECT_EQ(NamesIn(dos / "DATA"), std::vector<std::string>{"history.dat"});
  EXPECT_TRUE(NamesIn(dos / "EMPTY").empty()) << "no HISTORY.DAT is made";
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), HistoryOf(365, SampleDay()));
}

TEST_F(DosEndToEndTest, RunsOnA486) {
  if (!Under(Emulator::freedos)) {
    GTEST_SKIP() << "DOSBox emulates no CPU older than a 386 nor chooses a 486 by itself; "
                    "the CPU test of the entry code is shown on qemu's 486";
  }
  // qemu emulates no CPU before the 486, so the refusal of a 286 or an 8086
  // is held to 8086 code by bbneat.com.EntryCodeRunsOnAn8086; here the
  // test must not refuse a CPU that has what the program needs.
  DosSession dos;
  StartOptions how;
  how.cpu = "486";
  dos.sampleHistoryIn("DATA");
  dos.add(DosRun(" stats.ans").toFile());
  std::vector<DosRunResult> runs = dos.start(how);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: STATS.ANS")), runs[0].output));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "DATA" / "STATS.ANS")));
}

TEST_F(DosEndToEndTest, TheClockDeviceIsRefusedAndTheTimeKept) {
  if (Under(Emulator::dosbox)) {
    GTEST_SKIP() << "DOSBox's DOS has no clock device: CLOCK$ is a file name there";
  }
  // Written to, the clock driver takes the bytes as a new date and time;
  // the probe counts every write to it (none, in every run).
  const std::string tails[] = {" clock$", " CLOCK$", " c:\\data\\clock$", " clock$.ans",
                               " \\dev\\clock$", " ..\\clock$"};
  DosSession dos;
  dos.sampleHistoryIn("DATA");
  for (const std::string& tail : tails) dos.add(DosRun(tail).toFile());
  std::vector<DosRunResult> runs = dos.start();
  for (std::size_t i = 0; i < std::size(tails); ++i) {
    const ScreenDump& screen = runs[i].screen;
    EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[i].output)) << tails[i];
    // A run takes well under the minute; a clock set from the screen's
    // bytes is years away.
    EXPECT_GE(screen.dosSeconds, screen.before.dosSeconds) << tails[i];
    EXPECT_LE(screen.dosSeconds, screen.before.dosSeconds + 60) << tails[i];
  }
  EXPECT_EQ(ReadFileBytes(dos / "DATA" / "history.dat"), HistoryOf(365, SampleDay()));
  EXPECT_EQ(NamesIn(dos / "DATA"), std::vector<std::string>{"history.dat"});
}

TEST_F(DosEndToEndTest, NoFreeFileFailsTheRunAndLeavesTheHistory) {
  if (Under(Emulator::dosbox)) {
    GTEST_SKIP() << "DOSBox's DOS has a file table of fixed size, which no FILES= makes smaller";
  }
  // The probe takes DOS's file table (FILES=) but for one entry, which the
  // history takes: the screen file cannot be opened, nor created. With two,
  // the history and the screen file are open, and the history cannot be
  // opened once more at its path to be read there before the screen file
  // is cut: the screen file is refused, uncut.
  DosSession dos;
  dos.sampleHistoryIn("NEW");
  dos.sampleHistoryIn("OLD");
  WriteNewFile(dos / "OLD" / "STATS.ANS", "yesterday's screen");
  dos.add(DosRun(" stats.ans", "NEW").toFile().leavingFreeFiles(1));
  dos.add(DosRun(" stats.ans", "OLD").leavingFreeFiles(1));
  // (Short names, for the reason to fit in 79 columns.)
  dos.sampleHistoryIn("T2");
  WriteNewFile(dos / "T2" / "N", "yesterday's screen");
  dos.add(DosRun(" n", "T2").toFile().leavingFreeFiles(2).withSwitches("/E /R", 3));
  dos.sampleHistoryIn("THREE");
  dos.add(DosRun(" stats.ans", "THREE").toFile().leavingFreeFiles(3));
  std::vector<DosRunResult> runs = dos.start();
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[0].output));
  EXPECT_EQ(NamesIn(dos / "NEW"), std::vector<std::string>{"history.dat"});
  EXPECT_TRUE(ScreenShows(runs[1].screen, kUsageLines));
  EXPECT_EQ(ReadFileBytes(dos / "OLD" / "STATS.ANS"), "yesterday's screen");
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines) +
                            "Reason: cannot read C:\\T2\\N to tell it from the history: too many open files\r\n",
                        runs[2].output));
  EXPECT_EQ(ReadFileBytes(dos / "T2" / "N"), "yesterday's screen");
  // Three are enough.
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: STATS.ANS")), runs[3].output));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "THREE" / "STATS.ANS")));
  for (const char* directory : {"NEW", "OLD", "T2", "THREE"}) {
    EXPECT_EQ(ReadFileBytes(dos / directory / "history.dat"), HistoryOf(365, SampleDay())) << directory;
  }
}

TEST_F(DosEndToEndTest, TheCriticalErrorHandlerAnswersOnlyWhatDosAllows) {
  // DOS lets a call fail only where AH bit 3 says so; anywhere else the one
  // answer that neither waits nor goes on past the error is "abort", after
  // which DOS ends the program at once. An internal error ends it too.
  DosSession dos;
  fs::copy_file(CRITPROB_COM, dos / "CRITPROB.COM");
  dos.add(DosRun(" C:\\ON.OUT", "").startingInstead("C:\\CRITPROB.COM"));
  dos.add(DosRun(" C:\\OFF.OUT", "").startingInstead("C:\\CRITPROB.COM").breakCheckingOff());
  std::vector<DosRunResult> runs = dos.start();
  for (const char* name : {"ON.OUT", "OFF.OUT"}) {
    const int found = std::string(name) == "ON.OUT" ? 1 : 0;
    std::string results = fs::exists(dos / name) ? ReadFileBytes(dos / name) : "";
    ASSERT_EQ(results.size(), 3u * 13) << name;
    for (std::size_t at = 0; at < results.size(); at += 3) {
      int question = static_cast<std::uint8_t>(results[at]);
      bool failAllowed = (question & 0x08) != 0;
      EXPECT_EQ(results[at + 1], failAllowed ? 3 : 2)
          << name << ", AH " << std::hex << question << ": the answer, 3 fail or 2 abort";
      EXPECT_EQ(results[at + 2], failAllowed ? 0 : found)
          << name << ", AH " << std::hex << question << ": break checking after the answer";
    }
  }
  // Every run's break-checking setting and vectors are checked as put back.
  for (const DosRunResult& run : runs) {
    ASSERT_TRUE(run.screen.recorded);
    EXPECT_NE(run.screen.characters.find("bbneat: internal error"), std::string::npos);
  }
}

// The standing switches in BBNEAT, as the board's event sets them: the exit
// code (ERRORLEVEL) and the reason line.
TEST_F(DosEndToEndTest, TheSwitchesTellTheOutcomeAndWhy) {
  struct Case {
    const char* directory;
    bool history;
    std::string commandTail;
    std::string switches;
    int status;
    std::string reason;  // after "Reason: "; empty: the banner
  };
  // A path as long as the reason line then needs cutting at 79 columns.
  std::string deep = "NOWHERE";
  for (int i = 0; i < 5; ++i) deep += "\\ABCDEFGH";
  std::string longReason = "Reason: cannot open C:\\LONG\\" + deep +
                           "\\STATS.ANS for writing: path not found";
  ASSERT_GT(longReason.size(), 79u);
  std::string cut = longReason.substr(8, 76 - 8) + "...";
  const Case cases[] = {
      {"OK", true, " stats.ans", "/E /R", 0, ""},
      {"NOPATH", true, "", "-e -r", 1, "no output path was given"},
      {"HIST", true, " history.dat", "/E /R", 1, "C:\\HIST\\HISTORY.DAT is the history file"},
      {"EMPTY", false, " stats.ans", "/E /R", 2, "C:\\EMPTY\\HISTORY.DAT holds no complete day"},
      {"NODIR", true, " nowhere\\stats.ans", "/E /R", 3,
       "cannot open C:\\NODIR\\NOWHERE\\STATS.ANS for writing: path not found"},
      {"LONG", true, " " + deep + "\\stats.ans", "/E /R", 3, cut},
      {"UNKNOWN", true, " stats.ans", "/R /Q", 1, "unknown switch /Q in BBNEAT"},
      // Longer than a SET line holds, made of two by the batch: refused on
      // its own account, with the /E and /R of its first part. At the
      // limit it is taken, and its unknown switch named, cut at 79 columns.
      {"TOOLONG", true, " stats.ans", "/E /R%PART%%PART%X", 1,
       "BBNEAT is longer than 127 characters"},
      {"LONGEST", true, " stats.ans", "/E /R%PART%%PART%", 1,
       ("Reason: unknown switch " + std::string(60, 'X')).substr(8, 76 - 8) + "..."},
      {"JOINED", true, " stats.ans", "/E/K/R", 0, ""},
      {"JOINEMPT", false, " stats.ans", "-e/k/r", 2, "C:\\JOINEMPT\\HISTORY.DAT holds no complete day"},
      {"JOINUNK", true, " stats.ans", "/E/Q/R", 1, "unknown switch /Q in BBNEAT"},
  };
  DosSession dos;
  // "/E /R" and this twice: 127 characters.
  dos.first("SET PART= " + std::string(60, 'X'));
  for (const Case& c : cases) {
    if (c.history) {
      dos.sampleHistoryIn(c.directory);
    } else {
      WriteNewFile(dos / c.directory / "history.dat", "");
    }
    dos.add(DosRun(c.commandTail, c.directory).toFile().withSwitches(c.switches, c.status));
  }
  std::vector<DosRunResult> runs = dos.start();
  ASSERT_EQ(runs.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string wanted = c.reason.empty() ? PlainText(BannerLines("Outputting: STATS.ANS"))
                                          : PlainText(kUsageLines) + "Reason: " + c.reason + "\r\n";
    EXPECT_TRUE(SameBytes(wanted, runs[i].output)) << c.directory;
  }
  EXPECT_EQ(NamesIn(dos / "UNKNOWN"), std::vector<std::string>{"history.dat"});
  EXPECT_EQ(NamesIn(dos / "JOINUNK"), std::vector<std::string>{"history.dat"});
  EXPECT_EQ(NamesIn(dos / "JOINEMPT"), std::vector<std::string>{"history.dat"}) << "/K keeps it so";
}

TEST_F(DosEndToEndTest, KeepingTheBulletinMakesNoHistoryAndLeavesTheScreenFile) {
  DosSession dos;
  WriteNewFile(dos / "BOARD" / "STATS.ANS", "yesterday's screen");
  dos.add(DosRun(" stats.ans", "BOARD").toFile().withSwitches("/K /E", 2));
  std::vector<DosRunResult> runs = dos.start();
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[0].output));
  EXPECT_EQ(NamesIn(dos / "BOARD"), std::vector<std::string>{"STATS.ANS"});
  EXPECT_EQ(ReadFileBytes(dos / "BOARD" / "STATS.ANS"), "yesterday's screen");
}

TEST_F(DosEndToEndTest, HelpAndVersionTouchNothing) {
  DosSession dos;
  for (const char* tail : {" --help", " /?", " --version"}) {
    dos.add(DosRun(tail, "QUIET").toFile().withSwitches("/E /Q"));
  }
  std::vector<DosRunResult> runs = dos.start();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].output.starts_with("Usage: bbneat X:\\path\\output_filename\r\n"))
      << Visible(runs[0].output);
  EXPECT_TRUE(runs[0].output.ends_with("The manual: README.TXT, in the zip BBNEAT.COM came in\r\n"))
      << Visible(runs[0].output);
  EXPECT_EQ(runs[1].output, runs[0].output);
  EXPECT_TRUE(runs[2].output.starts_with("bbneat 1.")) << Visible(runs[2].output);
  EXPECT_TRUE(NamesIn(dos / "QUIET").empty()) << "nothing on disk, no HISTORY.DAT";
}

// DOSBox's own disk images: a full one has what no cluster can take written
// into its root directory; a write of no bytes does not cut a file there;
// and a directory given as the screen file gets a nameless entry. Each
// image is checked with fsck.fat after the runs.
class DosDiskImageTest : public DosEndToEndTest {
 protected:
  void SetUp() override {
    DosEndToEndTest::SetUp();
    if (IsSkipped()) return;
    if (!Under(Emulator::dosbox)) GTEST_SKIP() << "needs DOSBox's IMGMOUNT for the disk image";
    if (!MTOOLS_FOUND || std::string(FSCK_FAT).empty()) {
      GTEST_SKIP() << "mtools, mkfs.fat or fsck.fat is not installed (Debian: mtools, dosfstools)";
    }
  }
};

TEST_F(DosDiskImageTest, AFullImageKeepsItsDirectoriesWhole) {
  DosSession dos;
  DiskImage image(dos / "FULL.IMG", 360);
  image.makeDirectory("DATA");
  image.put("DATA/HISTORY.DAT", HistoryOf(365, SampleDay()));
  image.fill();
  dos.sampleHistoryIn("DATA");
  dos.first("IMGMOUNT A C:\\FULL.IMG -t floppy");
  dos.add(DosRun(" stats.ans", "DATA").onDrive('A').toFile());
  // Standard output on the full image: the banner cannot be written, and
  // says so on standard error, the screen.
  dos.add(DosRun(" c:\\data\\stats.ans").toFile("A:\\OUT.TXT"));
  std::vector<DosRunResult> runs = dos.start();
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[0].output));
  EXPECT_TRUE(ScreenShows(runs[1].screen, {{"bbneat: cannot write to the console"}}));
  EXPECT_EQ(image.faults(), "");
  EXPECT_EQ(image.get("DATA/HISTORY.DAT"), HistoryOf(365, SampleDay()));
  EXPECT_EQ(image.get("DATA/STATS.ANS"), "") << "created, and nothing written past the free space";
  EXPECT_EQ(image.get("OUT.TXT"), "");
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "DATA" / "STATS.ANS")));
}

TEST_F(DosDiskImageTest, TheOldScreenIsCutAwayOnAnImage) {
  DosSession dos;
  DiskImage image(dos / "BOARD.IMG", 360);
  DayFigures widest = AllFigures(-32768, 1);
  image.makeDirectory("DATA");
  image.makeDirectory("EMPTY");
  image.put("DATA/HISTORY.DAT", HistoryOf(365, SampleDay()));
  image.put("DATA/STATS.ANS", std::string(771, 'o'));  // yesterday's, longer than today's
  image.put("EMPTY/HISTORY.DAT", "");
  image.put("EMPTY/STATS.ANS", std::string(1500, 'o'));
  dos.first("IMGMOUNT A C:\\BOARD.IMG -t floppy");
  dos.add(DosRun(" stats.ans", "DATA").onDrive('A').toFile());
  dos.add(DosRun(" stats.ans", "EMPTY").onDrive('A').toFile());
  std::vector<DosRunResult> runs = dos.start();
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: STATS.ANS")), runs[0].output));
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[1].output));
  EXPECT_EQ(image.faults(), "");
  std::optional<std::string> screen = image.get("DATA/STATS.ANS");
  ASSERT_TRUE(screen);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), *screen));
  EXPECT_EQ(image.get("EMPTY/STATS.ANS"), "");
  (void)widest;
}

TEST_F(DosDiskImageTest, ADirectoryIsRefusedBeforeAnythingIsCreated) {
  DosSession dos;
  DiskImage image(dos / "BOARD.IMG", 360);
  image.makeDirectory("DATA");
  image.put("DATA/HISTORY.DAT", HistoryOf(365, SampleDay()));
  dos.first("IMGMOUNT A C:\\BOARD.IMG -t floppy");
  for (const char* tail : {" a:\\", " ..", " a:\\data", " \\", " .."}) {
    dos.add(DosRun(tail, "DATA").onDrive('A').toFile());
  }
  std::vector<DosRunResult> runs = dos.start();
  for (const DosRunResult& run : runs) EXPECT_TRUE(SameBytes(PlainText(kUsageLines), run.output));
  EXPECT_EQ(image.faults(), "");
  EXPECT_EQ(image.names(""), std::vector<std::string>{"::/DATA/"});
  EXPECT_EQ(image.names("DATA"), std::vector<std::string>{"::/DATA/HISTORY.DAT"});
}

// A board's batch may send what BBNEAT says to the history itself
// (BBNEAT NEAT.ANS >> HISTORY.DAT): the text is dropped instead.
TEST_F(DosEndToEndTest, TheConsoleNeverWritesIntoTheHistory) {
  DosSession dos;
  dos.sampleHistoryIn("DATA");
  dos.sampleHistoryIn("NOPATH");
  dos.add(DosRun(" stats.ans").toFile(">C:\\DATA\\HISTORY.DAT"));
  dos.add(DosRun("", "NOPATH").toFile(">C:\\NOPATH\\HISTORY.DAT"));
  std::vector<DosRunResult> runs = dos.start();
  for (const char* directory : {"DATA", "NOPATH"}) {
    EXPECT_EQ(ReadFileBytes(dos / directory / "history.dat"), HistoryOf(365, SampleDay())) << directory;
  }
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "DATA" / "STATS.ANS")));
}

// A read-only screen file is refused as DOS refuses it, where DOSBox's disk
// image would let it be written; a hidden or system one is written and
// keeps its attributes.
TEST_F(DosDiskImageTest, TheScreenFilesAttributesAreKeptOnAnImage) {
  DosSession dos;
  DiskImage image(dos / "BOARD.IMG", 360);
  image.makeDirectory("DATA");
  image.put("DATA/HISTORY.DAT", HistoryOf(365, SampleDay()));
  image.put("DATA/LOCKED.ANS", "yesterday's screen");
  image.attributes("DATA/LOCKED.ANS", "+r +h");
  image.put("DATA/HIDDEN.ANS", std::string(1500, 'o'));
  image.attributes("DATA/HIDDEN.ANS", "+h +s");
  const std::string locked = image.attributes("DATA/LOCKED.ANS");
  const std::string hidden = image.attributes("DATA/HIDDEN.ANS");
  dos.first("IMGMOUNT A C:\\BOARD.IMG -t floppy");
  dos.add(DosRun(" locked.ans", "DATA").onDrive('A').toFile().withSwitches("/E /R", 3));
  dos.add(DosRun(" hidden.ans", "DATA").onDrive('A').toFile().withSwitches("/E /R"));
  std::vector<DosRunResult> runs = dos.start();
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines) +
                            "Reason: cannot open A:\\DATA\\LOCKED.ANS for writing: access denied\r\n",
                        runs[0].output));
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: HIDDEN.ANS")), runs[1].output));
  EXPECT_EQ(image.faults(), "");
  EXPECT_EQ(image.get("DATA/LOCKED.ANS"), "yesterday's screen");
  EXPECT_EQ(image.attributes("DATA/LOCKED.ANS"), locked);
  std::optional<std::string> screen = image.get("DATA/HIDDEN.ANS");
  ASSERT_TRUE(screen);
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), *screen));
  EXPECT_EQ(image.attributes("DATA/HIDDEN.ANS"), hidden);
}

// The screen file that standard output is also sent to: on an image, where
// it can only be emptied by making it anew, it is not deleted under the
// shell's handle, whose writes would then land in freed clusters.
TEST_F(DosDiskImageTest, AScreenFileHeldByStandardOutputIsNotDeleted) {
  DosSession dos;
  DiskImage image(dos / "BOARD.IMG", 360);
  image.makeDirectory("DATA");
  image.put("DATA/HISTORY.DAT", HistoryOf(365, SampleDay()));
  const std::string yesterday(3002, 'o');
  image.put("DATA/NEAT.ANS", yesterday);
  dos.first("IMGMOUNT A C:\\BOARD.IMG -t floppy");
  dos.add(DosRun(" a:\\data\\neat.ans", "DATA").onDrive('A').toFile(">A:\\DATA\\NEAT.ANS")
              .withSwitches("/E", 3));
  std::vector<DosRunResult> runs = dos.start();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(image.faults(), "");
  std::optional<std::string> screen = image.get("DATA/NEAT.ANS");
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->starts_with(yesterday)) << "yesterday's screen was deleted";
  EXPECT_EQ(image.get("DATA/HISTORY.DAT"), HistoryOf(365, SampleDay()));
}

TEST_F(DosDiskImageTest, AScreenFileHeldByAnyHandleTheProgramInheritsIsNotDeleted) {
  // As above, with the screen file held by each other handle a launcher
  // can leave open for the program: 0, and 3 to 19 (standard output and
  // error, 1 and 2, are the console's). The program opens its own files in
  // the handles left free.
  std::vector<int> handles = {0};
  for (int handle = 3; handle < 20; ++handle) handles.push_back(handle);
  DosSession dos;
  DiskImage image(dos / "BOARD.IMG", 1440);
  const std::string yesterday(3002, 'o');
  for (int handle : handles) {
    std::string directory = CaseDirectory('H', static_cast<std::size_t>(handle));
    image.makeDirectory(directory);
    image.put(directory + "/HISTORY.DAT", HistoryOf(365, SampleDay()));
    image.put(directory + "/NEAT.ANS", yesterday);
    dos.add(DosRun(" a:\\" + directory + "\\neat.ans", directory).onDrive('A').toFile()
                .withSwitches("/E", 3).holding(handle, "A:\\" + directory + "\\NEAT.ANS"));
  }
  dos.first("IMGMOUNT A C:\\BOARD.IMG -t floppy");
  std::vector<DosRunResult> runs = dos.start();
  ASSERT_EQ(runs.size(), handles.size());
  EXPECT_EQ(image.faults(), "");
  for (int handle : handles) {
    std::string directory = CaseDirectory('H', static_cast<std::size_t>(handle));
    std::optional<std::string> screen = image.get(directory + "/NEAT.ANS");
    ASSERT_TRUE(screen) << "handle " << handle;
    EXPECT_TRUE(screen->starts_with(yesterday)) << "handle " << handle << ": yesterday's screen was deleted";
    EXPECT_EQ(image.get(directory + "/HISTORY.DAT"), HistoryOf(365, SampleDay())) << "handle " << handle;
  }
}

// A record that lies within the history's length but past its cluster
// chain reads short without an error: the run fails at the history. On a
// floppy image, IMGMOUNTed as A: under DOSBox, and as drive B: of qemu.
TEST_F(DosEndToEndTest, AHistoryCutShortByItsFatFailsTheRun) {
  if (!MTOOLS_FOUND) GTEST_SKIP() << "mtools or mkfs.fat is not installed (Debian: mtools, dosfstools)";
  DosSession dos;
  DiskImage image(dos / "BOARD.IMG", 360);
  image.put("HISTORY.DAT", HistoryOf(365, SampleDay()));
  image.put("NEAT.ANS", "yesterday's screen");
  image.cutChain("HISTORY DAT", 8);
  StartOptions how;
  const char drive = Under(Emulator::dosbox) ? 'A' : 'B';
  if (Under(Emulator::dosbox)) {
    dos.first("IMGMOUNT A C:\\BOARD.IMG -t floppy");
  } else {
    how.driveB = "image=" + image.file().string();
  }
  dos.add(DosRun(" neat.ans", "").onDrive(drive).toFile().withSwitches("/E /R", 2));
  std::vector<DosRunResult> runs = dos.start(how);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines) + "Reason: cannot read " + std::string(1, drive) +
                            ":\\HISTORY.DAT: read fault\r\n",
                        runs[0].output));
  if (Under(Emulator::dosbox)) {
    EXPECT_EQ(image.get("NEAT.ANS"), "") << "emptied, as for any history that cannot be read";
  }
}

// Histories on DOSBox's disk images: two images, each with a history of
// its own (DOSBox keeps one FAT sector in store for all images, and one
// image's FAT led the other's file astray), and histories that fill their
// last cluster (after a seek to such a file's end, DOSBox read from the
// start of the next seek's sector). Each run shows its own latest day.
TEST_F(DosDiskImageTest, HistoriesOnImagesGiveTheirOwnFigures) {
  struct Case {
    char drive;
    const char* directory;
    std::string history;
  };
  const std::string shorter = HistoryOf(123, AllFigures(1111, 123));
  const std::string longer = HistoryOf(365, SampleDay());
  // 512 and 1024 days: 23,040 and 46,080 bytes, whole clusters of the
  // 1440 KB image (512 bytes) and of the 360 KB one (1,024).
  const Case cases[] = {{'A', "", shorter},
                        {'B', "DATA", longer},
                        {'A', "", shorter},
                        {'E', "FULL", HistoryOf(512, AllFigures(2222, 512))},
                        {'D', "", HistoryOf(1024, AllFigures(3333, 1024))}};
  DosSession dos;
  DiskImage a(dos / "A.IMG", 1440);
  DiskImage b(dos / "B.IMG", 1440);
  DiskImage d(dos / "D.IMG", 360);
  a.put("HISTORY.DAT", cases[0].history);
  b.makeDirectory("DATA");
  b.put("DATA/HISTORY.DAT", cases[1].history);
  d.put("HISTORY.DAT", cases[4].history);
  DiskImage e(dos / "E.IMG", 1440);
  e.makeDirectory("FULL");
  e.put("FULL/HISTORY.DAT", cases[3].history);
  dos.first("IMGMOUNT A C:\\A.IMG -t floppy");
  dos.first("IMGMOUNT B C:\\B.IMG -t floppy");
  dos.first("IMGMOUNT E C:\\E.IMG -t floppy");
  dos.first("IMGMOUNT D C:\\D.IMG -t floppy");
  TemporaryDirectory linux;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string name = std::string("N").append(std::to_string(i)).append(".ANS");
    dos.add(DosRun(std::string(" c:\\").append(name), c.directory).onDrive(c.drive).toFile());
    fs::path directory = linux / std::to_string(i);
    WriteNewFile(directory / "history.dat", c.history);
    RunOptions options;
    options.arguments = {name};
    options.directory = directory;
    RunProgram(LINUX_BBNEAT, options);
  }
  std::vector<DosRunResult> runs = dos.start();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string name = std::string("N").append(std::to_string(i)).append(".ANS");
    EXPECT_TRUE(SameBytes(ReadFileBytes(linux / std::to_string(i) / name), ReadFileBytes(dos / name)))
        << "run " << i << " on " << cases[i].drive << ": " << name;
  }
}

// A drive of more than 4 GB free: DOSBox tells its free space in clusters
// of up to 8 MB, 65535 of them, which no 32-bit product holds.
TEST_F(DosEndToEndTest, ADriveWithMoreThan4GbFreeHasRoom) {
  if (!Under(Emulator::dosbox)) GTEST_SKIP() << "needs DOSBox's MOUNT -size to make the drive";
  DosSession dos;
  dos.sampleHistoryIn("DATA");
  fs::create_directories(dos / "BIG");
  fs::create_directories(dos / "HUGE");
  dos.first("MOUNT X " + (dos / "BIG").string() + " -size 8192,128,8192,4096");
  dos.first("MOUNT Y " + (dos / "HUGE").string() + " -size 8192,255,65535,65535");
  dos.add(DosRun(" x:\\neat.ans").toFile());
  dos.add(DosRun(" y:\\neat.ans").toFile());
  std::vector<DosRunResult> runs = dos.start();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: X:\\NEAT.ANS")), runs[0].output));
  EXPECT_TRUE(SameBytes(PlainText(BannerLines("Outputting: Y:\\NEAT.ANS")), runs[1].output));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "BIG" / "NEAT.ANS")));
  EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), ReadFileBytes(dos / "HUGE" / "NEAT.ANS")));
}

// FreeDOS reports a drive with no disk while resolving the path (as a
// general failure); that is the screen file's failure, as DOS's other disk
// errors are.
TEST_F(DosEndToEndTest, ADriveWithNoDiskIsTheScreenFilesFailure) {
  if (Under(Emulator::dosbox)) {
    GTEST_SKIP() << "DOSBox has no drive that can be left empty: an unmounted letter is an "
                    "invalid drive";
  }
  DosSession dos;
  dos.sampleHistoryIn("DATA");
  dos.add(DosRun(" b:\\n.ans").toFile().withSwitches("/E /R", 3));
  dos.add(DosRun(" b:n.ans").toFile().withSwitches("/E", 3));
  StartOptions how;
  how.driveB = "empty";
  std::vector<DosRunResult> runs = dos.start(how);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines) +
                            "Reason: cannot open B:\\N.ANS for writing: general failure\r\n",
                        runs[0].output));
  EXPECT_TRUE(SameBytes(PlainText(kUsageLines), runs[1].output));
  EXPECT_EQ(NamesIn(dos / "DATA"), std::vector<std::string>{"history.dat"});
}

// The screen file that standard output already goes to: the shell's ">"
// (which has emptied or made it) and ">>", and a launcher that empties it
// by a write of no bytes and hands it over as handle 1. DOS keeps the
// file's length and clusters in an entry of each opening's own, and one
// of the run's own would write the screen beside the other: on FreeDOS
// the other, closed last, left the file as it saw it (empty, two clusters
// lost), on DOSBox the banner went over the screen. Where DOS's file table
// tells which file each handle has (FreeDOS), the screen is written
// through the opening there and the banner is kept out; where it tells
// nothing (DOSBox), the run is refused before anything is cut. Either way
// the file holds the screen alone or what it held, never an empty bulletin
// with ERRORLEVEL 0, and the floppy is sound. Two openings that may write
// the file (the launcher's handle 1, and handle 5 that it leaves holding
// the file as well) cannot both take the screen: refused on either. In
// C:\ and on a floppy in B:, which fsck.fat looks at after.
TEST_F(DosEndToEndTest, AScreenFileThatStandardOutputGoesToHasOneOpeningWriting) {
  if (std::string(FSCK_FAT).empty()) GTEST_SKIP() << "fsck.fat is not installed (Debian: dosfstools)";
  enum class Way { create, append, launcher, twoOpenings };
  struct Case {
    Way way;
    std::optional<std::string> before;  // none: missing
    char drive;
  };
  const std::string yesterday = "yesterday's screen";
  std::vector<Case> cases;
  for (char drive : {'B', 'C'}) {
    cases.push_back({Way::create, std::nullopt, drive});
    cases.push_back({Way::create, "", drive});
    // DOSBox's shell made over a file on a disk image keeps the clusters
    // the file had, lost to the disk whatever the program does.
    if (drive == 'C' || Under(Emulator::freedos)) cases.push_back({Way::create, yesterday, drive});
    for (Way way : {Way::append, Way::launcher}) {
      cases.push_back({way, "", drive});
      cases.push_back({way, yesterday, drive});
    }
    cases.push_back({Way::twoOpenings, yesterday, drive});
  }
  auto label = [](const Case& c) {
    const char* way = c.way == Way::create   ? "> "
                      : c.way == Way::append ? ">> "
                      : c.way == Way::launcher ? "a launcher's "
                                               : "a launcher's two openings of ";
    return way + std::string(!c.before ? "missing" : c.before->empty() ? "empty" : "yesterday's") + " on " +
           c.drive + ":";
  };
  auto written = [](const Case& c) { return c.way != Way::twoOpenings && Under(Emulator::freedos); };
  DosSession dos;
  DiskImage floppy(dos / "B.IMG", 1440);
  StartOptions how;
  if (Under(Emulator::dosbox)) {
    dos.first("IMGMOUNT B C:\\B.IMG -t floppy");
  } else {
    how.driveB = "image=" + floppy.file().string();
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::string directory = CaseDirectory('S', i);
    std::string screen = std::string(1, c.drive) + ":\\" + directory + "\\NEAT.ANS";
    if (c.drive == 'B') {
      floppy.makeDirectory(directory);
      floppy.put(directory + "/HISTORY.DAT", HistoryOf(365, SampleDay()));
      if (c.before) floppy.put(directory + "/NEAT.ANS", *c.before);
    } else {
      dos.sampleHistoryIn(directory);
      if (c.before) WriteNewFile(dos / directory / "NEAT.ANS", *c.before);
    }
    if (c.way == Way::launcher || c.way == Way::twoOpenings) {
      DosRun run = DosRun(" neat.ans", directory).onDrive(c.drive).toFile("0" + screen);
      if (c.way == Way::twoOpenings) run.holding(5, screen);
      dos.add(run.withSwitches("/E", written(c) ? 0 : 3));
      continue;
    }
    dos.first(std::string(1, c.drive) + ":");
    dos.first("CD \\" + directory);
    dos.first("SET BBNEAT=/E");
    dos.first(std::string("C:\\BBNEAT.COM NEAT.ANS ") + (c.way == Way::create ? ">" : ">>") + " NEAT.ANS");
    dos.first(NotingTheErrorlevel("C:\\" + directory + ".LVL") + "SET BBNEAT=\r\nC:");
  }
  std::vector<DosRunResult> runs = dos.start(how);
  ASSERT_FALSE(runs.empty());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    std::string directory = CaseDirectory('S', i);
    std::optional<std::string> left =
        c.drive == 'B' ? floppy.get(directory + "/NEAT.ANS") : ReadFileBytes(dos / directory / "NEAT.ANS");
    ASSERT_TRUE(left) << label(c);
    if (c.way == Way::create || c.way == Way::append) {
      fs::path levels = dos / (directory + ".LVL");
      EXPECT_EQ(fs::exists(levels) ? ReadFileBytes(levels) : "", LevelsUpTo(written(c) ? 0 : 3))
          << label(c) << ": the ERRORLEVEL";
    }
    if (written(c)) {
      EXPECT_TRUE(SameBytes(ExpectedSampleScreen(), *left)) << label(c);
    } else {
      // As the shell or the launcher left it: ">" empties it; a write of
      // no bytes cuts it but on DOSBox's disk images.
      bool emptied = c.way == Way::create ||
                     (c.way != Way::append && (c.drive == 'C' || Under(Emulator::freedos)));
      EXPECT_EQ(*left, emptied ? "" : *c.before) << label(c);
    }
  }
  EXPECT_EQ(floppy.faults(), "");
}

// The console's text sent to an empty history (the sysop's ">> HISTORY.DAT",
// by the shell or by a launcher that opens it for writing only) or to an
// empty log beside it: an empty file that nothing tells from the history
// is taken for it, and the text dropped rather than written into the
// board's history; the run still fails at the history, and says so
// through its ERRORLEVEL. A log that holds a line takes the text. Where
// DOS tells a handle's name (FreeDOS), text for a file named HISTORY.DAT
// in any directory is dropped too; DOSBox tells none. Each run has a
// screen file of its own, emptied as the history holds no day.
TEST_F(DosEndToEndTest, TheConsoleNeverWritesIntoAnEmptyHistory) {
  // FreeDOS keeps DOS 4's layout of the file table whatever version it
  // reports; DOSBox keeps none.
  std::vector<const char*> versions = {""};
  if (Under(Emulator::freedos)) versions.push_back("VERSION=3.30");
  struct Case {
    const char* output;  // what the shell's ">>" sends the text to
    const char* file;    // the same on the host
    std::string before;
    std::string after;
  };
  const std::string night = "last night\r\n";
  const std::string told = night + PlainText(kUsageLines) + "Reason: C:\\EMPTY\\HISTORY.DAT holds no complete day\r\n";
  const Case cases[] = {
      {"HISTORY.DAT", "EMPTY/history.dat", "", ""},
      {"C:\\LOG\\EMPTY.LOG", "LOG/EMPTY.LOG", "", ""},
      {"C:\\LOG\\LINE.LOG", "LOG/LINE.LOG", night, told},
      {"C:\\LOG\\HISTORY.DAT", "LOG/HISTORY.DAT", night, Under(Emulator::freedos) ? night : told},
  };
  for (const char* version : versions) {
    SCOPED_TRACE(version);
    DosSession dos;
    dos.first("CD \\EMPTY");
    dos.first("SET BBNEAT=/E /R");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      std::string run = CaseDirectory('S', i);
      WriteNewFile(dos / c.file, c.before);
      WriteNewFile(dos / "EMPTY" / (run + ".ANS"), "yesterday's screen");
      dos.first("C:\\BBNEAT.COM " + run + ".ANS >> " + c.output);
      dos.first(NotingTheErrorlevel("C:\\" + run + ".LVL") + "REM");
    }
    dos.first("SET BBNEAT=\r\nCD \\");
    WriteNewFile(dos / "EMPTY" / "LAUNCHED.ANS", "yesterday's screen");
    dos.add(DosRun(" launched.ans", "EMPTY").toFile(">C:\\EMPTY\\HISTORY.DAT").withSwitches("/E /R", 2));
    StartOptions how;
    if (*version != '\0') how.config = {version};
    std::vector<DosRunResult> runs = dos.start(how);
    ASSERT_EQ(runs.size(), 1u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      std::string run = CaseDirectory('S', i);
      EXPECT_EQ(ReadFileBytes(dos / (run + ".LVL")), LevelsUpTo(2)) << c.output;
      EXPECT_TRUE(SameBytes(c.after, ReadFileBytes(dos / c.file))) << c.output;
      EXPECT_EQ(ReadFileBytes(dos / "EMPTY" / (run + ".ANS")), "") << c.output;
    }
    EXPECT_EQ(ReadFileBytes(dos / "EMPTY" / "LAUNCHED.ANS"), "");
  }
}

// A screen file whose name is the history's, in another directory: another
// board's history, or a copy, and never a bulletin; refused before it is
// opened (ERRORLEVEL 1), and left as it was. So is a screen file that holds
// the history's bytes under another name, a copy or any file that begins
// with its first record (a history shorter than a record, which fails the
// run at the history first: ALongEscapedFailureIsToldWhole).
TEST_F(DosEndToEndTest, RefusesAScreenFileNamedAsOrHoldingAHistory) {
  struct Case {
    const char* directory;
    std::string path;    // as typed in the data directory
    const char* file;    // the same from C:\, on the host
    std::string screen;  // what the screen file holds; empty: none there
    std::string reason;  // its line under /R
  };
  const std::string sample = HistoryOf(365, SampleDay());
  const std::string named = " has the name of a history file";
  const std::string holds = " holds the history (a view or a copy of it)";
  const Case cases[] = {
      {"NAMED", "..\\OTHER\\HISTORY.DAT", "OTHER/HISTORY.DAT", HistoryOf(2, AllFigures(7, 2)),
       "C:\\OTHER\\HISTORY.DAT" + named},
      {"NAMEDNEW", "..\\NEW\\history.dat", "NEW/HISTORY.DAT", "", "C:\\NEW\\HISTORY.DAT" + named},
      {"COPY", "COPY.DAT", "COPY/COPY.DAT", sample, "C:\\COPY\\COPY.DAT" + holds},
      {"BEGINS", "NEAT.ANS", "BEGINS/NEAT.ANS", sample.substr(0, 45) + "yesterday's screen",
       "C:\\BEGINS\\NEAT.ANS" + holds},
  };
  DosSession dos;
  fs::create_directories(dos / "NEW");
  for (const Case& c : cases) {
    WriteNewFile(dos / c.directory / "history.dat", sample);
    if (!c.screen.empty()) WriteNewFile(dos / c.file, c.screen);
    dos.add(DosRun(" " + c.path, c.directory).toFile().withSwitches("/E /R", 1));
  }
  std::vector<DosRunResult> runs = dos.start();
  ASSERT_EQ(runs.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_TRUE(SameBytes(PlainText(kUsageLines) + "Reason: " + c.reason + "\r\n", runs[i].output)) << c.directory;
    EXPECT_EQ(ReadFileBytes(dos / c.directory / "history.dat"), sample) << c.directory;
    if (!c.screen.empty()) {
      EXPECT_EQ(ReadFileBytes(dos / c.file), c.screen) << c.directory;
    }
  }
  EXPECT_TRUE(NamesIn(dos / "NEW").empty()) << "nothing is made";
}

}  // namespace
}  // namespace bbneat::testing

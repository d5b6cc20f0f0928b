// The session recorder end to end: sessions driven through halvoran-headless
// with --record, each ending with a macro that writes the whole end state to
// files (every buffer in ring order, the result, the regions, the work area
// and the mark); the recording is then replayed in batch by halvoran in a
// fresh copy of the starting folder, and every file of the two folders must
// be the same, byte for byte; replayed in the window too, the screens that
// show the buffers' names must be the same.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/app_support.h"
#include "e2e/runner.h"

namespace {

namespace fs = std::filesystem;

// The end state as files. It runs inside the session, so the recording
// holds it too and the replay writes the same files from its own state.
// Each buffer waits for a key once written, so that the screen, and the
// buffer's name on it, can be captured.
const char kDump[] =
    "write result end-result.im\n"
    "open file end-regions.txt\n"
    "write region id \" \" area \" \" perimeter \" \" left \" \" top \" \" right \" \" bottom \"\\n\"\n"
    "close file\n"
    "write image end-1.im\n"
    "wait\n"
    "display next image\n"
    "write image end-2.im\n"
    "wait\n"
    "display next image\n"
    "write image end-3.im\n"
    "wait\n"
    "display next image\n"
    "write image end-4.im\n"
    "wait\n"
    "display next image\n"
    "write image end-5.im\n"
    "wait\n"
    "set result to right\n"
    "invert\n"
    "write result end-area.im\n"
    "subtract image\n"
    "write result end-mark.im\n"
    "exit\n";

// F9, F10 on the dump.
const char kRunDump[] = " F9 \"dump.scr\" Enter F10";

// A key for each wait and message box of the dump (no regions, no result),
// the screen captured into the runner's folder before each.
constexpr int kDumpKeys = 9;
std::string dump_keys(const e2e::TempDir& dir) {
  std::string keys;
  for (int i = 1; i <= kDumpKeys; ++i) keys += " @text " + (dir.meta / ("screen-" + std::to_string(i) + ".txt")).string() + " Space";
  return keys;
}
std::vector<std::string> dump_screens(const e2e::TempDir& dir) {
  std::vector<std::string> screens;
  for (int i = 1; i <= kDumpKeys; ++i) screens.push_back(e2e::read_file(dir.meta / ("screen-" + std::to_string(i) + ".txt")));
  return screens;
}

void starting_folder(const e2e::TempDir& dir) {
  for (const std::string& im : sample_data::image_names()) dir.copy_in(sample_data::image(im));
  dir.copy_in(sample_data::help_file());
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  dir.write("dump.scr", kDump);
  dir.write("find.scr", "find regions where ( area > 40 and area < 2000 )\n");
  dir.write("ask.scr", "threshold\nmessage \"done\"\n");
  dir.write("start.scr", "contour at 100\nfind regions where ( area > 100 )\ncopy left to new left\n");
}

std::map<std::string, std::string> folder_files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = e2e::read_file(entry.path());
  return files;
}

struct Recorded {
  e2e::Run session;
  std::string recording;
};

Recorded record(const e2e::TempDir& dir, const std::string& keys, const std::vector<std::string>& images) {
  starting_folder(dir);
  e2e::Options options;
  options.runner_options = {"--record", (dir.meta / "session.scr").string()};
  Recorded r;
  r.session = e2e::run(dir, keys, images, options);
  r.recording = e2e::read_file(dir.meta / "session.scr");
  return r;
}

enum class Replay { Batch, Window };

// halvoran IMAGES session.scr in batch (DISPLAY = NONE from --config,
// nothing on standard input), or through the headless runner with the
// display on, its message boxes taking a key each. The exit status.
int replay(const e2e::TempDir& dir, const std::string& recording, const std::vector<std::string>& images, Replay how) {
  starting_folder(dir);
  dir.write("session.scr", recording);
  std::vector<std::string> args = images;
  args.push_back("session.scr");
  if (how == Replay::Window) return e2e::run(dir, dump_keys(dir), args).status;
  std::ofstream(dir.meta / "none.cfg", std::ios::binary) << e2e::kConfigNone;
  std::vector<std::string> argv = {std::string(HALVORAN_BIN_DIR) + "/halvoran", "--config",
                                   (dir.meta / "none.cfg").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return e2e::run_process(argv, dir.path).status;
}

struct Session {
  const char* name;
  std::vector<std::string> images;
  std::string keys;
  std::vector<std::string> statements;   // lines the recording must hold
  Replay how = Replay::Batch;            // Burns needs the display to fill the result image
  std::string startup_macro = "";        // named last on the session's command line only
};
std::ostream& operator<<(std::ostream& os, const Session& s) { return os << s.name; }

class RecordedSession : public ::testing::TestWithParam<Session> {};

TEST_P(RecordedSession, ReplaysToTheSameEndStateAndFiles) {
  const Session& s = GetParam();
  e2e::TempDir session_dir, replay_dir;
  std::vector<std::string> args = s.images;
  if (!s.startup_macro.empty()) args.push_back(s.startup_macro);
  Recorded rec = record(session_dir, s.keys + kRunDump + dump_keys(session_dir), args);
  ASSERT_EQ(rec.session.status, 0) << rec.session.err << rec.session.screen();
  EXPECT_NE(rec.recording.find(s.how == Replay::Batch ? "-- Replays exactly: yes\r\n" : "-- Replays exactly:  no\r\n"),
            std::string::npos)
      << rec.recording;
  for (const std::string& line : s.statements)
    EXPECT_NE(rec.recording.find("\r\n" + line + "\r\n"), std::string::npos) << line << "\n" << rec.recording;
  ASSERT_TRUE(session_dir.exists("end-1.im") && session_dir.exists("end-area.im")) << "the dump ran";

  EXPECT_EQ(replay(replay_dir, rec.recording, s.images, s.how), 0);
  std::map<std::string, std::string> made = folder_files(session_dir.path), replayed = folder_files(replay_dir.path);
  replayed.erase("session.scr");
  ASSERT_EQ(e2e::split_lines([&] {
              std::string names;
              for (const auto& [name, bytes] : made) names += name + "\n";
              return names;
            }()),
            e2e::split_lines([&] {
              std::string names;
              for (const auto& [name, bytes] : replayed) names += name + "\n";
              return names;
            }()));
  for (const auto& [name, bytes] : made) EXPECT_TRUE(replayed[name] == bytes) << name << " differs";

  // Names show only on the screen: replayed in the window, each wait and
  // message of the dump shows the screen the session showed.
  e2e::TempDir window_dir;
  if (s.how == Replay::Batch) {
    EXPECT_EQ(replay(window_dir, rec.recording, s.images, Replay::Window), 0);
  }
  std::vector<std::string> session_screens = dump_screens(session_dir);
  std::vector<std::string> replay_screens = dump_screens(s.how == Replay::Window ? replay_dir : window_dir);
  EXPECT_GE(std::count_if(session_screens.begin(), session_screens.end(), [](const std::string& t) { return !t.empty(); }),
            5);
  for (int i = 0; i < kDumpKeys; ++i) EXPECT_EQ(replay_screens[i], session_screens[i]) << "screen " << i + 1;
}

// Add function picks these from the list of available functions.
std::string add_function(int index) {
  std::string keys = "\"o\" \"a\"";
  for (int i = 0; i < index; ++i) keys += " Down";
  return keys + " Enter ";
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, RecordedSession,
    ::testing::Values(
        Session{"SliderWorkAreaAndBothResultSides",
                {"coins.im"},
                "\"e\" \"t\" Right Right Right Right Enter A-W Left Left Left Up Up Enter Tab \"e\" \"r\" Tab "
                "\"e\" \"v\" S-F3 \"th.im\" Enter F3 \"left.im\" Enter",
                {"threshold at 132", "set window to 0 0 125 126", "set result to left", "roberts",
                 "set result to right", "average", "write result th.im", "write image left.im"}},
        Session{"HistogramRangeAndFileSelection",
                {},
                "Esc Esc F2 \"coins.im\" Enter " + add_function(1) +
                    "\"e\" \"n\" Right Right Right \"4\" \"4\" Enter S-F2 \"*.im\" Enter Down Down Enter "
                    "F2 \"cat.im\" Enter \"y\" F2 \"label.im\" Enter \"n\" F4 F2 \"steps.im\" Enter \"n\"",
                {"open image", "stretch from 8 to 249", "read image CLOCK.IM", "close image",
                 "read image CAT.IM", "read image LABEL.IM"}},
        Session{"MarksArithmeticAndCopies",
                {"coins.im", "shapes.im"},
                "A-M F4 " + add_function(8) + add_function(11) +
                    "\"e\" \"u\" F6 S-F5 F5 S-F6 \"e\" \"o\" \"i\" \"d\" S-F6 \"+\" \"-\" A-B Down Enter F4 \"f\" \"n\" "
                    "\"f\" \"o\" \"f\" \"c\" \"i\" \"t\" \"e\" \"o\" Tab",
                {"mark image", "subtract image", "or image", "copy right to left", "copy left to new left",
                 "display next image", "set result to left"}},
        Session{"RegionsFindFromAMacroAndBurns",
                {"shapes.im"},
                "\"e\" \"c\" Left Left Enter A-D Down Esc F9 \"find.scr\" Enter F10 \"e\" \"b\" F3 \"b.im\" Enter",
                {"contour at 126", "-- browsed the regions", "find regions where ( area > 40 and area < 2000 )",
                 "find lines",
                 "-- not exact: without a display (in batch) Burns leaves the result image as it was, and after "
                 "`find lines` the right window holds no result to copy, save or print",
                 "write image b.im"},
                Replay::Window},
        Session{"MacroNamedOnTheCommandLine",
                {"cat.im", "shapes.im"},
                "\"e\" \"t\" Enter",
                {"-- ran the macro start.scr:", "contour at 100", "copy left to new left", "-- end of start.scr",
                 "threshold at 100"},
                Replay::Batch,
                "start.scr"},
        // The ring and the mark, every way they change.
        Session{"AltBToEveryPositionAndPastBothEnds",
                {"coins.im", "cat.im", "shapes.im"},
                [] {
                  std::string keys = "Tab";
                  for (const char* moves : {"", "Down", "Down Down", "Down Down Down", "Down Down Down Down", "Up",
                                            "Up Up Up Up"})
                    keys += std::string(" A-B ") + moves + " Enter \"e\" \"r\"";
                  return keys;
                }(),
                {"set result to left", "display next image", "roberts"}},
        Session{"CopiesWithoutAndWithAMark",
                {"coins.im", "cat.im"},
                "\"e\" \"r\" F5 F6 S-F5 S-F6 A-M F4 \"e\" \"v\" F5 F6 S-F5 F4 F4 S-F6 F6 \"i\" \"d\" S-F5 F4 \"i\" \"d\" F6 Esc",
                {"copy left to right", "copy right to left", "copy left to new left", "copy right to new left",
                 "mark image"}},
        Session{"ReloadOverTheMarkedLastBufferWithEachAnswer",
                {"coins.im", "cat.im"},
                "A-M F2 \"shapes.im\" Enter \"y\" \"e\" \"r\" F2 \"label.im\" Enter \"n\" F4 F4 F2 \"steps.im\" Enter Esc",
                {"mark image", "close image", "open image", "read image SHAPES.IM", "roberts", "read image LABEL.IM"}},
        Session{"ClosingTheMarkedBufferAndAnother",
                {"coins.im", "cat.im", "shapes.im"},
                "F4 A-M \"f\" \"c\" A-B Down Enter \"-\" \"+\" F2 \"label.im\" Enter",
                {"mark image", "close image", "open image", "read image LABEL.IM"}}));

TEST(Recorder, HeaderNamesTheReplayAndStartsAnEmptySessionWithItsBuffer) {
  e2e::TempDir dir;
  Recorded rec = record(dir, "Esc Esc F1 Esc \"i\" \"v\" Esc A-X", {});
  ASSERT_EQ(rec.session.status, 0) << rec.session.err;
  std::vector<std::string> lines = e2e::split_lines(rec.recording);
  ASSERT_EQ(lines.size(), 7u) << rec.recording;
  EXPECT_EQ(lines[0].rfind("-- Halvoran session recorded ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "-- Replay: halvoran session.scr\r");
  EXPECT_EQ(lines[2], "-- Replays exactly: yes\r");
  EXPECT_EQ(lines[4], "open image\r");
  EXPECT_EQ(lines[5], "-- read the help\r");
  EXPECT_EQ(lines[6], "-- looked at pixel values\r");
  for (const std::string& line : lines) EXPECT_EQ(line.back(), '\r') << "CR LF line ends";
}

TEST(Recorder, CommittedSampleIsWhatItsKeyScriptRecords) {
  e2e::TempDir dir;
  std::string keys = e2e::read_file(sample_data::macro("coins-session.keys"));
  ASSERT_FALSE(keys.empty());
  Recorded rec = record(dir, keys, {"coins.im"});
  ASSERT_EQ(rec.session.status, 0) << rec.session.err;
  std::vector<std::string> made = e2e::split_lines(rec.recording);
  std::vector<std::string> sample = e2e::split_lines(e2e::read_file(sample_data::macro("coins-session.scr")));
  ASSERT_FALSE(made.empty());
  ASSERT_FALSE(sample.empty());
  // All but the date; the replay line names the file as it was recorded.
  made.erase(made.begin());
  sample.erase(sample.begin());
  made[0] = "-- Replay: halvoran coins.im coins-session.scr\r";
  EXPECT_EQ(made, sample);
}

TEST(Recorder, CancelledDialogsRecordNothing) {
  e2e::TempDir dir;
  // The slider, the load prompt, the work area, the save prompt and the
  // histogram range, each left with Esc.
  Recorded rec = record(dir, "\"e\" \"t\" Right Esc F2 Esc A-W Left Esc F3 Esc " + add_function(1) +
                                 "\"e\" \"n\" Right Esc A-X",
                        {"coins.im"});
  std::vector<std::string> lines = e2e::split_lines(rec.recording);
  ASSERT_EQ(lines.size(), 4u) << rec.recording;
  EXPECT_EQ(lines[3], "-- Exec / Add function\r");
}

TEST(Recorder, WhatTheLanguageCannotSayIsMarkedNotExact) {
  struct Case {
    const char* keys;
    const char* comment;
  } cases[] = {
      {"Tab \"e\" \"b\" A-X", "-- not exact: Burns lines in place"},
      {"\"e\" \"t\" Enter A-C A-X", "-- not exact: without a display"},
      {"\"f\" \"r\" \"x.im\" Enter A-X", "-- not exact: renamed the image to X.IM"},
      {"\"+\" F4 F2 \"cat.im\" Enter \"y\" A-X", "-- not exact: loaded over the image"},
      {"\"+\" F4 A-M F2 \"cat.im\" Enter \"y\" A-X", "-- not exact: loaded over the image"},
      {"F9 \"ask.scr\" Enter F10 Right Enter Space A-X", "threshold\r\nmessage \"done\"\r\n-- not exact: the macro asked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    e2e::TempDir dir;
    Recorded rec = record(dir, c.keys, {"coins.im"});
    EXPECT_EQ(rec.session.status, 0) << c.keys << rec.session.err;
    EXPECT_NE(rec.recording.find("-- Replays exactly:  no\r\n"), std::string::npos) << rec.recording;
    EXPECT_NE(rec.recording.find(c.comment), std::string::npos) << rec.recording;
  }
}

TEST(Recorder, WithoutTheOptionNothingIsWritten) {
  e2e::TempDir dir;
  starting_folder(dir);
  std::map<std::string, std::string> before = folder_files(dir.path);
  e2e::Run r = e2e::run(dir, "\"e\" \"t\" Enter F9 \"find.scr\" Enter F10 A-X", {"coins.im"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(folder_files(dir.path) == before);
}

TEST(Recorder, ARecordingThatCannotBeMadeStopsBeforeTheProgram) {
  e2e::TempDir dir;
  e2e::Options options;
  options.runner_options = {"--record", (dir.meta / "no-such-folder" / "s.scr").string()};
  e2e::Run r = e2e::run(dir, "A-X", {}, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot create the recording"), std::string::npos) << r.err;
  e2e::Process p = e2e::run_process({std::string(HALVORAN_BIN_DIR) + "/halvoran", "--record"}, dir.path);
  EXPECT_EQ(p.status, 2);
  EXPECT_NE(p.err.find("--record needs a value"), std::string::npos) << p.err;
}

}  // namespace

namespace {

// What stands in the folder before the run, by name: its bytes.
std::map<std::string, std::string> snapshot(const e2e::TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir.path))
    files[entry.path().filename().string()] = entry.is_regular_file() ? e2e::read_file(entry.path()) : "(not a file)";
  return files;
}

const char kEarlierRecording[] = "-- Halvoran session recorded 2026-01-01 10:00 UTC\r\n-- Replays exactly: yes\r\ninvert\r\n";

}  // namespace

// The window program refuses before anything is opened, with one line and
// status 2, every name it must not write over; the folder stays as it was.
TEST(Recorder, NamesThatWouldDestroyAFileAreRefusedBeforeTheProgram) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"an image", {"--record", "camera.im"}, "a recording's name ends in .scr, not camera.im"},
      {"no .scr", {"--record", "session"}, "a recording's name ends in .scr, not session"},
      {"a hand-written macro", {"--record", "mine.scr"}, "mine.scr is there and is not a recording"},
      {"in other case", {"--record", "MINE.SCR"}, "MINE.SCR is there and is not a recording"},
      {"a FIFO", {"--record", "fifo.scr"}, "fifo.scr is there and is not a recording"},
      {"a link to a device", {"--record", "full.scr"}, "full.scr is there and is not a recording"},
      {"a dangling link", {"--record", "gone.scr"}, "gone.scr is there and is not a recording"},
      {"a folder", {"--record", "folder.scr"}, "folder.scr is there and is not a recording"},
      {"the macro it runs", {"--record", "old.scr", "camera.im", "old.scr"}, "the recording old.scr is also named on the command line"},
      {"the macro by another path", {"--record", "./sub/../OLD.scr", "old.scr"}, "is also named on the command line"},
      {"a new name run as the macro", {"--record", "new.scr", "new.scr"}, "the recording new.scr is also named on the command line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempDir dir;
    dir.write("camera.im", std::string(16512, 'x'));
    dir.write("mine.scr", "-- my own macro\r\ninvert\r\n");
    dir.write("old.scr", kEarlierRecording);
    fs::create_directory(dir.file("sub"));
    fs::create_directory(dir.file("folder.scr"));
    ASSERT_EQ(mkfifo(dir.file("fifo.scr").c_str(), 0600), 0);
    fs::create_symlink("/dev/full", dir.file("full.scr"));
    fs::create_symlink("nowhere/x.scr", dir.file("gone.scr"));
    const std::map<std::string, std::string> before = snapshot(dir);
    std::vector<std::string> argv = {std::string(HALVORAN_BIN_DIR) + "/halvoran"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    e2e::Process p = e2e::run_process(argv, dir.path, "", {}, 10);
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(e2e::split_lines(p.err).size(), 1u) << p.err;
    EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
    EXPECT_TRUE(snapshot(dir) == before) << "nothing written";
  }
}

// An earlier recording, or an empty file, is replaced by the new one; so
// through the headless runner, which refuses the same names.
TEST(Recorder, AnEarlierRecordingIsReplacedAndTheRunnerRefusesAsTheWindowDoes) {
  for (const std::string& earlier : {std::string(kEarlierRecording), std::string()}) {
    e2e::TempDir dir;
    dir.write("session.scr", earlier);
    e2e::Options options;
    options.runner_options = {"--record", dir.file("session.scr").string()};
    e2e::Run r = e2e::run(dir, "A-X", {}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string now = dir.read("session.scr");
    EXPECT_EQ(now.rfind("-- Halvoran session recorded ", 0), 0u) << now;
    EXPECT_EQ(now.find("invert"), std::string::npos) << now;
  }
  e2e::TempDir dir;
  dir.write("mine.scr", "invert\r\n");
  e2e::Options options;
  options.runner_options = {"--record", dir.file("mine.scr").string()};
  e2e::Run r = e2e::run(dir, "A-X", {}, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(e2e::split_lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("is there and is not a recording"), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("mine.scr"), "invert\r\n");
  options.runner_options = {"--record", dir.file("new.scr").string()};
  r = e2e::run(dir, "A-X", {"new.scr"}, options);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_FALSE(dir.exists("new.scr"));
}

// An earlier recording stays until the new one has its first line in
// place: every far-heap allocation of the start-up failing in turn either
// lets the session record, or ends it before the recording began, which
// leaves the earlier file as it was, says so, and ends with status 4.
TEST(Recorder, AnEarlierRecordingOutlivesAFailedStartUp) {
  e2e::TempDir base;
  e2e::Options counted;
  counted.runner_options = {"--counts", (base.meta / "counts").string()};
  ASSERT_EQ(e2e::run(base, "A-X", {}, counted).status, 0);
  std::istringstream counts(e2e::read_file(base.meta / "counts"));
  std::string word;
  long allocations = 0;
  counts >> word >> allocations;
  ASSERT_GT(allocations, 0);
  int ended = 0;
  for (long n = 1; n <= allocations; ++n) {
    SCOPED_TRACE("--fail-alloc " + std::to_string(n));
    e2e::TempDir dir;
    dir.write("session.scr", kEarlierRecording);
    e2e::Options faulty;
    faulty.runner_options = {"--record", dir.file("session.scr").string(), "--fail-alloc", std::to_string(n)};
    e2e::Run r = e2e::run(dir, "A-X", {}, faulty);
    const std::string now = dir.read("session.scr");
    for (const auto& e : fs::directory_iterator(dir.path)) EXPECT_EQ(e.path().filename(), "session.scr");
    if (now == kEarlierRecording) {
      ++ended;
      EXPECT_EQ(r.status, 4);
      EXPECT_NE(r.err.find("the program ended before the recording " + dir.file("session.scr").string() +
                           " began; nothing is recorded"),
                std::string::npos)
          << r.err;
    } else {
      EXPECT_EQ(now.rfind("-- Halvoran session recorded ", 0), 0u) << now;
    }
  }
  EXPECT_GT(ended, 0) << "some start-up allocation is fatal";
}

namespace {

// The statements of a recording, comments left out.
std::vector<std::string> statements_of(const std::string& recording) {
  std::vector<std::string> kept;
  for (const std::string& line : e2e::split_lines(recording))
    if (line.rfind("--", 0) != 0) kept.push_back(line);
  return kept;
}

}  // namespace

// Every disk write of a recorded session failing in turn: the recording is
// either whole, or it is reported at once (standard error, status 4) and
// holds only statements the session made, in its order, under a header
// that does not claim an exact replay.
TEST(Recorder, EveryWriteFailingInTurnIsReportedAndNeverLeftClaimingExactness) {
  const std::string keys[] = {
      // exact
      "\"e\" \"t\" Right Right Enter A-W Left Up Enter Tab \"e\" \"r\" Tab \"e\" \"v\" F4 A-M A-X",
      // turns not exact half way
      "\"e\" \"t\" Enter A-C \"e\" \"r\" A-M A-X",
  };
  for (const std::string& session : keys) {
    SCOPED_TRACE(session);
    e2e::TempDir base;
    starting_folder(base);
    e2e::Options options;
    options.runner_options = {"--record", base.file("s.scr").string(), "--counts", (base.meta / "counts").string()};
    ASSERT_EQ(e2e::run(base, session, {"coins.im", "cat.im"}, options).status, 0);
    const std::string whole = base.read("s.scr");
    const std::vector<std::string> made = statements_of(whole);
    ASSERT_GE(made.size(), 4u) << whole;
    std::istringstream counts(e2e::read_file(base.meta / "counts"));
    std::string word;
    long allocations = 0, writes = 0;
    counts >> word >> allocations >> word >> writes;
    // The run's other writes (the final capture) fail without touching the recording.
    std::size_t reported = 0;
    for (long n = 1; n <= writes; ++n) {
      SCOPED_TRACE("--fail-write " + std::to_string(n));
      e2e::TempDir dir;
      starting_folder(dir);
      e2e::Options faulty;
      faulty.runner_options = {"--record", dir.file("s.scr").string(), "--fail-write", std::to_string(n)};
      e2e::Run r = e2e::run(dir, session, {"coins.im", "cat.im"}, faulty);
      const std::string recording = dir.read("s.scr");
      std::vector<std::string> kept = statements_of(recording);
      if (r.err.find("cannot write the recording") == std::string::npos) {
        EXPECT_EQ(kept, made) << r.err << recording;
        EXPECT_EQ(e2e::split_lines(recording).size(), e2e::split_lines(whole).size()) << recording;
        continue;
      }
      ++reported;
      EXPECT_EQ(r.status, 4) << r.err << recording;
      // The first line failing leaves no recording at all.
      const std::string said = "halvoran-headless: cannot write the recording " + dir.file("s.scr").string();
      EXPECT_TRUE(r.err.find(said + "; it stops here") != std::string::npos ||
                  (r.err.find(said + "; nothing is recorded") != std::string::npos && !dir.exists("s.scr")))
          << r.err;
      EXPECT_EQ(recording.find("-- Replays exactly: yes"), std::string::npos) << recording;
      ASSERT_LE(kept.size(), made.size()) << recording;
      EXPECT_TRUE(std::equal(kept.begin(), kept.end(), made.begin())) << recording;
    }
    EXPECT_GE(reported, e2e::split_lines(whole).size()) << "every line's write failing is reported";
  }
}

// The user sees it at once on the message row, and the session goes on.
TEST(Recorder, AFailedWriteShowsOnTheMessageRowAndTheSessionGoesOn) {
  e2e::TempDir dir;
  starting_folder(dir);
  e2e::Options options;
  // The header's three lines, then the threshold's statement fails.
  options.runner_options = {"--record", dir.file("s.scr").string(), "--fail-write", "4"};
  e2e::Run r = e2e::run(dir, "\"e\" \"t\" Enter @text " + (dir.meta / "then.txt").string() + " \"e\" \"v\" F3 \"v.im\" Enter A-X",
                        {"coins.im"}, options);
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_NE(e2e::read_file(dir.meta / "then.txt").find("Cannot write the recording"), std::string::npos)
      << e2e::read_file(dir.meta / "then.txt");
  EXPECT_TRUE(dir.exists("v.im")) << "the session went on";
  EXPECT_EQ(statements_of(dir.read("s.scr")), std::vector<std::string>{}) << dir.read("s.scr");
  EXPECT_NE(dir.read("s.scr").find("-- Replays exactly:  no\r\n"), std::string::npos) << dir.read("s.scr");
}

// A name typed with a control character in it (Ctrl-J is a line feed,
// Ctrl-I a tab, Ctrl-Z ends a text file) never becomes a statement of its
// own nor cuts one: every line holds printable characters only, and the
// recording says it is not exact if such a name was used.
TEST(Recorder, ANameHoldingAControlCharacterNeverBecomesAStatement) {
  for (const char* ctrl : {"C-J", "C-M", "C-I", "C-Z"}) {
    SCOPED_TRACE(ctrl);
    e2e::TempDir dir;
    Recorded rec = record(dir, std::string("\"e\" \"t\" Enter S-F3 \"x.im\" ") + ctrl + " \"run echo INJECTED\" Enter Esc Esc F2 \"x.im\" " +
                                   ctrl + " \"run echo INJECTED\" Enter Esc Esc A-X",
                          {"coins.im"});
    EXPECT_EQ(rec.session.status, 0) << rec.session.err;
    for (const std::string& line : e2e::split_lines(rec.recording)) {
      EXPECT_EQ(line.back(), '\r') << line;
      for (std::size_t i = 0; i + 1 < line.size(); ++i)
        EXPECT_GE(static_cast<unsigned char>(line[i]), 32) << line;
      EXPECT_EQ(line.rfind("run", 0), std::string::npos) << rec.recording;
    }
    EXPECT_NE(rec.recording.find("\r\nthreshold at 128\r\n"), std::string::npos) << rec.recording;
  }
}

// A real short write: under the host's file size limit the recording's
// last write stops part way through a line. The part written becomes a
// comment, so that no statement is cut into another; the header says the
// replay is not exact, and the runner says so and ends with status 4.
TEST(Recorder, ALineCutShortByAFullDiskBecomesAComment) {
  std::string keys;
  for (int i = 0; i < 200; ++i) keys += "F4 ";
  keys += "A-X";
  for (int blocks : {1, 2, 3}) {
    SCOPED_TRACE(std::to_string(blocks * 512) + " bytes");
    e2e::TempDir dir;
    starting_folder(dir);
    e2e::Process p = e2e::run_process({"/bin/sh", "-c", "ulimit -f " + std::to_string(blocks) +
                                                            "; exec \"$0\" --record s.scr --type \"$1\" -- coins.im cat.im",
                                       e2e::headless_binary(), keys},
                                      dir.path);
    EXPECT_EQ(p.status, 4) << p.err;
    EXPECT_NE(p.err.find("s.scr; it stops here and says it does not replay exactly"),
              std::string::npos)
        << p.err;
    const std::string recording = dir.read("s.scr");
    EXPECT_EQ(recording.size(), static_cast<std::size_t>(blocks * 512)) << "the limit was reached";
    EXPECT_NE(recording.find("-- Replays exactly:  no\r\n"), std::string::npos) << recording;
    std::vector<std::string> lines = e2e::split_lines(recording);
    ASSERT_GT(lines.size(), 4u);
    for (std::size_t i = 3; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], "display next image\r") << i;
    EXPECT_EQ(lines.back().rfind("-- ", 0), 0u) << "the cut line: " << lines.back();
  }
}

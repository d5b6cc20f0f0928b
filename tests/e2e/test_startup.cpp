// Start-up: the screen frame, the interface colours of each adapter, the
// title box and what follows it, the command-line start, the result side
// from the configuration, the console start and fatal shortages.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/runner.h"
#include "e2e/app_support.h"
#include "support/case_names.h"
#include "support/sample_data.h"

namespace {

using app_e2e::cells;
using e2e::Rgb;

const char kBar[] = "File  Snap Exec  Images  Option  eXit";

// The exact command line a user types: the runner started in one folder,
// the program in another, the captures named relative to the first.
e2e::Run run_typed(const e2e::TempDir& dir, const std::string& script) {
  e2e::Process p = e2e::run_process({e2e::headless_binary(), "--dir", dir.path.string(), "--type", script, "--text",
                                     "t.txt", "--shot", "s.png"},
                                    dir.meta);
  e2e::Run r;
  r.status = p.status;
  r.out = p.out;
  r.err = p.err;
  r.text = e2e::split_lines(e2e::read_file(dir.meta / "t.txt"));
  r.shot = e2e::read_png(dir.meta / "s.png");
  return r;
}

TEST(Startup, AltXAtTheTitleLeavesTheFrameOnTheLastScreen) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Run r = run_typed(dir, "A-X");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.text.size(), 25u) << r.err;
  EXPECT_EQ(cells(r, 1, 1, 37), kBar) << r.screen();
  EXPECT_EQ(cells(r, 19, 0, 17), "SOURCE: NONAME.IM") << r.screen();
  EXPECT_EQ(cells(r, 20, 24, 8), "Result ↑") << r.screen();
  EXPECT_EQ(cells(r, 20, 0, 8), "        ") << r.screen();
  EXPECT_EQ(cells(r, 21, 14, 12), " Dialog Box ") << r.screen();
  // The title box was taken down before the program left.
  EXPECT_FALSE(r.screen_has("Press Any Key")) << r.screen();

  // The two frame boxes: (0, 4)-(319, 16) and (0, 172)-(319, 196); the
  // label " Dialog Box " covers the second one's top edge at x 112 to 207.
  ASSERT_EQ(r.shot.width, 320);
  for (int x = 0; x <= 319; ++x) {
    ASSERT_EQ(r.pixel(x, 4), app_e2e::kVgaText) << "x " << x;
    ASSERT_EQ(r.pixel(x, 16), app_e2e::kVgaText) << "x " << x;
    ASSERT_EQ(r.pixel(x, 196), app_e2e::kVgaText) << "x " << x;
    if (x < 112 || x > 207) {
      ASSERT_EQ(r.pixel(x, 172), app_e2e::kVgaText) << "x " << x;
    }
  }
  for (int y = 4; y <= 16; ++y) {
    ASSERT_EQ(r.pixel(0, y), app_e2e::kVgaText) << "y " << y;
    ASSERT_EQ(r.pixel(319, y), app_e2e::kVgaText) << "y " << y;
  }
  for (int y = 176; y <= 196; ++y) {
    ASSERT_EQ(r.pixel(0, y), app_e2e::kVgaText) << "y " << y;
    ASSERT_EQ(r.pixel(319, y), app_e2e::kVgaText) << "y " << y;
  }
  // Inside the boxes and the windows: black except the texts.
  EXPECT_EQ(r.pixel(160, 10), app_e2e::kBlack);
  EXPECT_TRUE(app_e2e::all_black(r, 0, 20, 127, 147));
  EXPECT_TRUE(app_e2e::all_black(r, 192, 20, 319, 147));
}

struct ColourCase {
  const char* name;
  const char* config;   // nullptr: no configuration file
  Rgb text, hint, title;
};

class StartupColours : public ::testing::TestWithParam<ColourCase> {};

// The title box uses all three text colours: title line, plain text, hint.
TEST_P(StartupColours, FollowTheAdapterOfTheConfiguration) {
  const ColourCase& c = GetParam();
  e2e::TempDir dir;
  if (c.config) dir.write("halvoran.cfg", c.config);
  e2e::Run r = run_typed(dir, "");
  EXPECT_EQ(r.status, 3) << r.err;
  ASSERT_EQ(r.shot.width, 320);
  EXPECT_EQ(r.pixel(0, 4), c.text);      // frame box
  EXPECT_EQ(r.pixel(28, 68), c.text);    // title box corner
  EXPECT_TRUE(app_e2e::region_has(r, 80, 72, 200, 79, c.title)) << "title line";
  EXPECT_FALSE(app_e2e::region_has(r, 80, 72, 200, 79, c.text)) << "title line";
  EXPECT_TRUE(app_e2e::region_has(r, 112, 120, 200, 127, c.text)) << "F1 - Help";
  EXPECT_TRUE(app_e2e::region_has(r, 56, 128, 264, 135, c.hint)) << "press any key";
  EXPECT_FALSE(app_e2e::region_has(r, 56, 128, 264, 135, c.text)) << "press any key";
  // Nothing on the screen uses a fifth colour.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      Rgb p = r.pixel(x, y);
      ASSERT_TRUE(p == app_e2e::kBlack || p == c.text || p == c.hint || p == c.title) << x << "," << y << " " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, StartupColours,
    ::testing::Values(ColourCase{"NoConfigurationIsCga", nullptr, {255, 255, 255}, {85, 255, 255}, {255, 85, 255}},
                      ColourCase{"Vga64", e2e::kConfigVga64, {170, 170, 170}, {0, 170, 170}, {170, 0, 170}},
                      ColourCase{"Ega4", "Halvoran V1.7\nDISPLAY = EGA4\n", {170, 170, 170}, {0, 170, 170},
                                 {170, 0, 170}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, WithoutArgumentsTheTitleBoxShowsItsThreeLines) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, "");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(cells(r, 9, 10, 19), "-- Halvoran V1.7 --") << r.screen();
  EXPECT_EQ(cells(r, 15, 15, 9), "F1 - Help") << r.screen();
  EXPECT_EQ(cells(r, 16, 7, 25), "Press Any Key To Continue") << r.screen();
  EXPECT_EQ(cells(r, 19, 0, 17), "SOURCE: NONAME.IM") << r.screen();
}

class TitleKey : public ::testing::TestWithParam<const char*> {};

// Whatever key closes the title box, File opens on "Load Image F2" and the
// key itself does nothing more.
TEST_P(TitleKey, ClosesTheTitleAndOpensFileOnLoadImage) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, GetParam());
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_FALSE(r.screen_has("Press Any Key")) << r.screen();
  const char* items[] = {"Load Image F2", "Save Image F3", "Open Image  +", "Close Image -",
                         "Next Image F4", "Rename Image ", "Directory"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(cells(r, 3 + i, 1, 13).substr(0, std::string(items[i]).size()), items[i]);
  EXPECT_EQ(app_e2e::highlighted_item(r, app_e2e::kFile, 7), 1);
  EXPECT_TRUE(app_e2e::title_highlighted(r, app_e2e::kFile));
  EXPECT_FALSE(app_e2e::title_highlighted(r, app_e2e::kExec));
  EXPECT_EQ(app_e2e::name_field(r), "NONAME.IM   ");
  // The left window is blank below the pull-down (which ends at y 80).
  EXPECT_TRUE(app_e2e::all_black(r, 0, 82, 127, 147));
  EXPECT_EQ(app_e2e::beeps(r), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleKey, ::testing::Values("\"a\"", "Enter", "Esc", "Space", "\"F\"", "Down", "F4"),
    case_names::ByLabel());

TEST(Startup, AltXAtTheTitleBoxEndsWithZeroBeforeAnyOtherKey) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, "A-X \"F\" \"F\"");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.log, (std::vector<std::string>{"exit 0"}));
}

TEST(Startup, F1AtTheTitleBoxShowsHelpThenTheFilePullDown) {
  const std::filesystem::path help = app_e2e::built_help();
  ASSERT_TRUE(std::filesystem::exists(help)) << "the build makes " << help;
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  dir.copy_in(help);
  const std::string during = (dir.meta / "during.txt").string();
  e2e::Run r = e2e::run(dir, "F1 @text " + during + " Esc");
  EXPECT_EQ(r.status, 3) << r.err;
  // While the viewer is up, neither the title box nor the File pull-down shows.
  const std::string shown = e2e::read_file(during);
  EXPECT_EQ(shown.find("Press Any Key"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Load Image F2"), std::string::npos) << shown;
  EXPECT_NE(shown, r.screen());
  EXPECT_EQ(cells(r, 3, 1, 13), "Load Image F2") << r.screen();
  EXPECT_EQ(app_e2e::highlighted_item(r, app_e2e::kFile, 7), 1);
}

TEST(Startup, ImagesOnTheCommandLineSkipTheTitleAndOpenNoPullDown) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = e2e::run(dir, "", {"a.im", "b.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_FALSE(r.screen_has("Press Any Key")) << r.screen();
  EXPECT_TRUE(app_e2e::title_highlighted(r, app_e2e::kFile));
  for (int row = 3; row <= 9; ++row) EXPECT_EQ(cells(r, row, 1, 13), std::string(13, ' ')) << r.screen();
  // The last image named is current and shown.
  EXPECT_EQ(app_e2e::name_field(r), "B.IM        ");
  EXPECT_FALSE(app_e2e::all_black(r, 0, 20, 127, 147));
  EXPECT_EQ(cells(r, 20, 24, 8), "Result ↑");
}

TEST(Startup, ResultWindowLeftPutsTheMarkerLeftAndOperationsWorkInPlace) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", "Halvoran V1.7\nDISPLAY = VGA64\nRESULT_WINDOW = LEFT\n");
  dir.write("a.im", app_e2e::im_bytes(app_e2e::ramp));
  e2e::Run before = e2e::run(dir, "", {"a.im"});
  EXPECT_EQ(app_e2e::result_marker_col(before), 0) << before.screen();
  EXPECT_EQ(cells(before, 20, 24, 8), "        ");

  // Threshold at the default level writes into the left image.
  e2e::Run r = e2e::run(dir, "\"e\" \"t\" Enter", {"a.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  bool black = false, white = false;
  for (int y = 20; y <= 147; ++y)
    for (int x = 0; x <= 127; ++x) {
      Rgb p = r.pixel(x, y);
      ASSERT_TRUE(p == app_e2e::kBlack || p == app_e2e::kWhite) << x << "," << y << " " << p;
      black = black || p == app_e2e::kBlack;
      white = white || p == app_e2e::kWhite;
    }
  EXPECT_TRUE(black && white);
  EXPECT_TRUE(app_e2e::all_black(r, 192, 20, 319, 147));
}

TEST(Startup, WithoutDisplayTheTitleActsAsEnterAndFileIsOpen) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  // 'r' in the open File menu is Rename Image (at the bar it would beep);
  // after it, at the bar, 's' is Snap.
  e2e::Options o;
  o.keys_from_stdin = true;
  e2e::Run r = e2e::run(dir, "\"r\" \"abc\" Enter \"s\" Space A-X", {}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  std::size_t rename = r.out.find("Enter new name for image:");
  std::size_t snap = r.out.find(" Camera Not Supported in Halvoran");
  ASSERT_NE(rename, std::string::npos) << r.out;
  ASSERT_NE(snap, std::string::npos) << r.out;
  EXPECT_LT(rename, snap);
  EXPECT_FALSE(r.logged("beep"));
  EXPECT_EQ(r.out.find("Halvoran V1.7"), std::string::npos) << "no title box on the console";
}

class StartupHeap : public ::testing::TestWithParam<int> {};

// Too little memory for the result plane, the scratch plane or the first
// buffer ends the program in text mode with the message and code 0.
TEST_P(StartupHeap, ShortageEndsWithNotEnoughMemory) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Options o;
  o.runner_options = {"--heap-limit", std::to_string(GetParam())};
  e2e::Run r = e2e::run(dir, "Enter", {}, o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Not Enough Memory"), std::string::npos) << r.out;
  EXPECT_FALSE(r.logged("beep"));
}

INSTANTIATE_TEST_SUITE_P(Limits, StartupHeap, ::testing::Values(100, 20000, 33000), case_names::ByLabel());

const char kBadPrinter[] = "Halvoran V1.7\nPRINTER = LPT9\nDISPLAY = VGA64\n";

// A bad configuration line at start-up, from halvoran.cfg or --config FILE:
// its message and "Press Any Key To Continue" are on the screen (the text
// screen of start-up, before any graphics) when the program waits, as the
// PC showed them, and the first key answers it; the title box follows.
TEST(Startup, ABadConfigurationLineShowsItsMessageOnTheScreenAndTakesAKey) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "--config FILE" : "halvoran.cfg");
    e2e::TempDir dir;
    e2e::Options options;
    if (named) {
      dir.write("halvoran.cfg", e2e::kConfigVga64);
      dir.write("other.cfg", kBadPrinter);
      options.runner_options = {"--config", dir.file("other.cfg").string()};
    } else {
      dir.write("halvoran.cfg", kBadPrinter);
    }
    const std::string waiting = (dir.meta / "waiting.txt").string();
    e2e::Run r = e2e::run(dir, "@text " + waiting + " Space", {}, options);
    EXPECT_EQ(r.status, 3) << r.err;
    std::vector<std::string> screen = e2e::split_lines(e2e::read_file(waiting));
    ASSERT_EQ(screen.size(), 25u);
    EXPECT_EQ(screen[0], "Invalid printer name in config file     ");
    EXPECT_EQ(screen[1], "Press Any Key To Continue               ");
    for (std::size_t i = 2; i < screen.size(); ++i) EXPECT_EQ(screen[i], std::string(40, ' ')) << i;
    EXPECT_NE(r.screen().find("-- Halvoran V1.7 --"), std::string::npos) << "the key answered the message\n" << r.screen();
  }
}

// The text screen of start-up as a terminal of 25 rows of 40 columns
// shows the console's text: each line cut into rows of 40, the last 25
// rows standing.
std::vector<std::string> terminal_rows(const std::string& text) {
  std::vector<std::string> rows;
  for (std::size_t at = 0, end;; at = end + 1) {
    end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    do {
      rows.push_back(line.substr(0, 40));
      line.erase(0, std::min<std::size_t>(40, line.size()));
    } while (!line.empty());
    if (end == text.size()) break;
  }
  if (rows.size() > 25) rows.erase(rows.begin(), rows.end() - 25);
  for (std::string& row : rows) row.resize(40, ' ');
  rows.resize(25, std::string(40, ' '));
  return rows;
}

// Several bad configuration lines: each message follows the last "Press
// Any Key To Continue" on its line, so lines run past the 40 columns and,
// with more of them, past the 25 rows. The screen shows every character of
// the console's text where a terminal would, none lost at a wrap or a scroll.
TEST(Startup, StartUpMessagesWrapAndScrollWithoutLosingACharacter) {
  const char* bad[] = {"DISPLAY = XYZ", "BINARY_THRESH = x", "RESULT_WINDOW = UP", "PRINTER = LPT9"};
  for (int messages : {4, 17}) {
    SCOPED_TRACE(std::to_string(messages) + " messages");
    e2e::TempDir dir;
    std::string config = "Halvoran V1.7\n", keys;
    for (int i = 0; i < messages; ++i) config += std::string(bad[i % 4]) + "\n";
    for (int i = 1; i < messages; ++i) keys += "Space ";
    dir.write("halvoran.cfg", config);
    e2e::Run r = e2e::run(dir, keys);   // waits at the last message
    EXPECT_EQ(r.status, 3) << r.err;
    ASSERT_NE(r.out.find("Invalid printer name in config file\nPress Any Key To Continue"), std::string::npos) << r.out;
    EXPECT_EQ(r.text, terminal_rows(r.out)) << r.out;
  }
}

// The libraries the dynamic loader starts (LD_DEBUG=libs) in a run of the
// program with these arguments, one line each.
std::string libraries_started(const e2e::TempDir& dir, const std::vector<std::string>& program_args, int& status) {
  std::vector<std::string> argv = {e2e::headless_binary(), "--"};
  argv.insert(argv.end(), program_args.begin(), program_args.end());
  e2e::Process p = e2e::run_process(argv, dir.path, "", {"LD_DEBUG=libs"});
  status = p.status;
  std::string started;
  for (const std::string& line : e2e::split_lines(p.err))
    if (line.find("calling init: ") != std::string::npos) started += line + "\n";
  return started;
}

// The start to the first key wait loads the C library only; the maths
// library comes in with the first operation that needs it (the log table).
TEST(Startup, TheMathsLibraryIsLoadedOnlyByAnOperationThatNeedsIt) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  dir.copy_in(sample_data::image("coins.im"));
  int status = -1;
  const std::string at_start = libraries_started(dir, {"coins.im"}, status);
  EXPECT_EQ(status, 3);
  EXPECT_NE(at_start.find("libc.so"), std::string::npos) << "no loader report";
#if !defined(__SANITIZE_ADDRESS__)
  // (The sanitizer build takes the C++ library, which needs it, as a shared one.)
  EXPECT_EQ(at_start.find("libm.so"), std::string::npos) << at_start;
#endif

  dir.write("log.scr", "log\nexit\n");
  const std::string with_log = libraries_started(dir, {"coins.im", "log.scr"}, status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(with_log.find("libm.so"), std::string::npos) << with_log;
}

}  // namespace

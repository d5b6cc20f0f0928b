// Command dispatch: the File and Images items, the global hot keys, Write
// and Load config, printing and the shell, the Exec menu's Add and Del
// function (with the list dialog's paging over the seventeen functions),
// the two-image commands and Burns without images, the Pathnames dialog
// and the pixel-value inspection.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "e2e/runner.h"
#include "e2e/app_support.h"
#include "support/case_names.h"

namespace {

using app_e2e::cells;
using app_e2e::kExec;
using app_e2e::kFile;
using app_e2e::kImages;
using app_e2e::kOption;

const char* const kFunctions[17] = {"aVerage  ", "coNtrast ", "Contour  ", "Histogram", "Threshold", "Profile  ",
                                    "Roberts  ", "Sharpen  ", "sUbtract ", "Add      ", "anD      ", "Or       ",
                                    "Invert   ", "sobEl    ", "preWitt  ", "Log      ", "Burns    "};

std::string repeat(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key + " ";
  return s;
}

// Option, Add function, then these keys in the list dialog.
std::string add_function(const std::string& dialog_keys) { return "\"o\" \"a\" " + dialog_keys + " "; }

// Option, Del function, Down k - 1 times, Enter: deletes Exec item k.
std::string del_function(int k) { return "\"o\" \"d\" " + repeat("Down", k - 1) + "Enter "; }

// The Exec items as the open pull-down shows them (rows 3 .. 3 + n - 1).
std::vector<std::string> exec_items(const e2e::Run& r, int n) {
  std::vector<std::string> items;
  for (int i = 0; i < n; ++i) items.push_back(cells(r, 3 + i, 12, 9));
  return items;
}

// ---------------------------------------------------------------- File and Images items

struct ItemCase {
  const char* keys;
  const char* name;
  bool left_black;
  bool right_black;
  int marker_col;
};
std::ostream& operator<<(std::ostream& os, const ItemCase& c) { return os << c.keys; }

class MenuItems : public ::testing::TestWithParam<ItemCase> {};

TEST_P(MenuItems, RunTheirCommands) {
  const ItemCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = e2e::run(dir, c.keys, {"a.im", "b.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(app_e2e::name_field(r), c.name) << r.screen();
  EXPECT_EQ(app_e2e::all_black(r, 0, 82, 127, 147), c.left_black);
  EXPECT_EQ(app_e2e::all_black(r, 192, 82, 319, 147), c.right_black);
  EXPECT_EQ(app_e2e::result_marker_col(r), c.marker_col) << r.screen();
  EXPECT_EQ(app_e2e::beeps(r), 0);
  EXPECT_FALSE(r.screen_has("Press Any Key")) << r.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuItems,
    ::testing::Values(ItemCase{"\"f\" \"o\"", "NONAME.IM   ", true, true, 24},
                      ItemCase{"\"f\" \"c\"", "A.IM        ", false, true, 24},
                      ItemCase{"\"f\" \"n\"", "A.IM        ", false, true, 24},
                      ItemCase{"\"f\" \"n\" \"f\" Enter", "B.IM        ", false, true, 24},
                      ItemCase{"F5", "B.IM        ", false, false, 24},
                      ItemCase{"F5 \"i\" \"c\"", "B.IM        ", false, true, 24},
                      ItemCase{"F5 A-C", "B.IM        ", false, true, 24},
                      ItemCase{"\"i\" \"t\"", "B.IM        ", false, true, 0},
                      // Clear Result on the left side clears the image and its name.
                      ItemCase{"\"i\" \"t\" \"i\" \"c\"", "            ", true, true, 0},
                      // Duplicate: the copy keys, then F5 copies left to right.
                      ItemCase{"\"i\" \"d\" F5", "B.IM        ", false, false, 24},
                      ItemCase{"\"i\" \"d\" Esc", "B.IM        ", false, true, 24},
                      // F5 then F6 into a new buffer (Shift-F6), named NONAME.IM.
                      ItemCase{"F5 S-F6", "NONAME.IM   ", false, false, 24},
                      ItemCase{"S-F5", "NONAME.IM   ", false, true, 24}), case_names::ByLabel());

TEST(MenuItems, SnapSaysTheCameraIsNotSupported) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, "Esc Esc \"s\"");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(cells(r, 13, 3, 33), " Camera Not Supported in Halvoran") << r.screen();
  EXPECT_TRUE(r.screen_has("Press Any Key To Continue"));
}

TEST(MenuItems, DuplicateShowsTheFourCopyKeys) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  e2e::Run r = e2e::run(dir, "\"i\" \"d\"", {"a.im"});
  EXPECT_EQ(cells(r, 22, 1, 38), "Left->Right F5  Left->NewLeft SHIFT-F5") << r.screen();
  EXPECT_EQ(cells(r, 23, 1, 38), "Right->Left F6  Rght->NewLeft SHIFT-F6") << r.screen();
  e2e::Run after = e2e::run(dir, "\"i\" \"d\" Esc", {"a.im"});
  EXPECT_EQ(cells(after, 22, 1, 38), std::string(38, ' ')) << after.screen();
  EXPECT_EQ(cells(after, 23, 1, 38), std::string(38, ' ')) << after.screen();
}

// ---------------------------------------------------------------- hot keys

TEST(BufferHotKeys, AltBListsTheBuffersFromTheCurrentOneAndPicksByPosition) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im", "c.im"});
  e2e::Run list = e2e::run(dir, "A-B", {"a.im", "b.im", "c.im"});
  EXPECT_EQ(cells(list, 8, 13, 12), "C.IM        ") << list.screen();
  EXPECT_EQ(cells(list, 9, 13, 12), "A.IM        ") << list.screen();
  EXPECT_EQ(cells(list, 10, 13, 12), "B.IM        ") << list.screen();
  EXPECT_EQ(cells(list, 11, 13, 12), "            ") << list.screen();
  // The third entry is two steps after the current buffer.
  e2e::Run pick = e2e::run(dir, "A-B Down Down Enter", {"a.im", "b.im", "c.im"});
  EXPECT_EQ(app_e2e::name_field(pick), "B.IM        ") << pick.screen();
  e2e::Run from_menu = e2e::run(dir, "\"f\" A-B Down Enter", {"a.im", "b.im", "c.im"});
  EXPECT_EQ(app_e2e::name_field(from_menu), "A.IM        ") << from_menu.screen();
  EXPECT_FALSE(from_menu.screen_has("Load Image F2")) << from_menu.screen();
}

TEST(BufferHotKeys, AltMMarksTheCurrentBufferAndAgainUnmarksIt) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  e2e::Run once = e2e::run(dir, "A-M", {"a.im"});
  // "A.IM": four characters, x 64 to 96.
  EXPECT_TRUE(app_e2e::highlighted(once, 64, 152, 95, 158)) << once.screen();
  e2e::Run twice = e2e::run(dir, "A-M A-M", {"a.im"});
  EXPECT_FALSE(app_e2e::region_has(twice, 64, 152, 95, 158, app_e2e::kVgaInvertedText));
  EXPECT_EQ(app_e2e::name_field(twice), "A.IM        ");
}

struct HotKeyCase {
  const char* keys;   // open a pull-down, then the hot key
  const char* shown;  // what the command shows
  const char* menu_text;  // the pull-down's first item, gone afterwards
};
std::ostream& operator<<(std::ostream& os, const HotKeyCase& c) { return os << c.keys; }

class HotKeys : public ::testing::TestWithParam<HotKeyCase> {};

// Each global hot key closes the open pull-down and starts its command.
// The scripts end while the command waits, so nothing is started outside.
TEST_P(HotKeys, CloseThePullDownAndStartTheirCommand) {
  const HotKeyCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  e2e::Run r = e2e::run(dir, c.keys, {"a.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_TRUE(r.screen_has(c.shown)) << r.screen();
  EXPECT_FALSE(r.screen_has(c.menu_text)) << r.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeys,
    ::testing::Values(HotKeyCase{"\"i\" F2", "Enter Input Filename", "pixel Values"},
                      HotKeyCase{"\"i\" S-F2", "Enter Input Filename", "pixel Values"},
                      HotKeyCase{"\"e\" F3", "Enter Output Filename", "Histogram"},
                      HotKeyCase{"\"e\" S-F3", "No Image In Right Window", "Histogram"},
                      HotKeyCase{"\"f\" F6", "No Image to Copy from", "Load Image F2"},
                      HotKeyCase{"\"f\" S-F6", "No Image In Right Window", "Load Image F2"},
                      HotKeyCase{"\"o\" F9", "Enter Macro Filename", "Pathnames"},
                      HotKeyCase{"\"o\" F10", "No macro file", "Pathnames"},
                      HotKeyCase{"\"f\" A-F9", "Enter Macro Filename", "Load Image F2"},
                      HotKeyCase{"\"e\" A-W", "Arrow and Shift-Arrow keys resize", "Histogram"},
                      HotKeyCase{"\"i\" A-B", "↓", "pixel Values"}), case_names::ByLabel());

// ---------------------------------------------------------------- Write config and Load config

TEST(ConfigItems, WriteConfigWritesEverySettingInTextModeAndIsRemembered) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  e2e::Run r = e2e::run(dir, "Tab \"o\" \"w\" \"out.cfg\" Enter \"o\"", {"a.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(dir.read("out.cfg"),
            "Halvoran V1.7\r\nDISPLAY = VGA64\r\nBINARY_THRESH = 128\r\nPROFILE_LINE = 64\r\n"
            "RESULT_WINDOW = LEFT\r\nIMAGE_PATH = NULL\r\nWORKING_PATH = NULL\r\nCOMMAND_PATH = \\\r\n"
            "CURRENT_PATH = NULL\r\nPRINTER = LPT1\r\n");
  EXPECT_TRUE(app_e2e::row_highlighted(r, kOption, 4)) << r.screen();
  // The name typed is the next prompt's default.
  e2e::Run again = e2e::run(dir, "\"o\" \"w\" \"out.cfg\" Enter \"o\" \"w\"", {"a.im"});
  EXPECT_EQ(cells(again, 23, 1, 9), ">out.cfg_") << again.screen();
}

// Under the host's file size limit (ulimit -f 0) every write fails: the
// program says so as for a full disk and goes on, where the limit's signal
// would have ended it with the session lost.
TEST(ConfigItems, FileSizeLimitFailsTheWriteAndTheSessionGoesOn) {
  e2e::TempDir dir;
  const std::string earlier = "Halvoran V1.7\r\nDISPLAY = NONE\r\n";
  dir.write("halvoran.cfg", earlier);
  const std::string keys = "Esc Esc \"o\" \"w\" \"halvoran.cfg\" Enter Esc \"o\" \"w\" \"new.cfg\" Enter Esc";
  // Only the program runs under the limit; its output goes down a pipe,
  // which the limit does not reach, followed by its exit status.
  e2e::Process p = e2e::run_process({"/bin/sh", "-c", "(ulimit -f 0; \"$0\" --type \"$1\"; echo \" status $?\") | cat",
                                     std::string(HALVORAN_BIN_DIR) + "/halvoran-headless", keys},
                                    dir.path);
  // The keys ran out with the program still there (a signal would give 153).
  EXPECT_NE(p.out.find(" status 3\n"), std::string::npos) << p.out << p.err;
  std::size_t first = p.out.find("Cannot write configuration file");
  ASSERT_NE(first, std::string::npos) << p.out;
  EXPECT_NE(p.out.find("Cannot write configuration file", first + 1), std::string::npos) << p.out;
  EXPECT_EQ(dir.read("halvoran.cfg"), earlier);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"halvoran.cfg"}) << "no new file, no temporary";
}

TEST(ConfigItems, LoadConfigTakesTheSettingsAtOnceAndMovesTheMarkerWithTheResultSide) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  dir.write("other.cfg", "halvoran\nBINARY_THRESH = 77\nRESULT_WINDOW = LEFT\nCURRENT_PATH = somewhere\n");
  e2e::Run r = e2e::run(dir, "\"o\" \"l\" \"other.cfg\" Enter \"o\" \"w\" \"out.cfg\" Enter \"o\"", {"a.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "BINARY_THRESH"), "77");
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "RESULT_WINDOW"), "LEFT");
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "CURRENT_PATH"), "SOMEWHERE");
  EXPECT_EQ(app_e2e::result_marker_col(r), 0) << r.screen();   // as start-up puts it
  EXPECT_EQ(cells(r, 20, 24, 8), "        ");
  EXPECT_TRUE(app_e2e::row_highlighted(r, kOption, 4)) << r.screen();
  e2e::Run loaded = e2e::run(dir, "\"o\" \"l\" \"other.cfg\" Enter \"o\"", {"a.im"});
  EXPECT_TRUE(app_e2e::row_highlighted(loaded, kOption, 5)) << loaded.screen();

  // The next operation works where the marker says: in place on the left.
  e2e::Run op = e2e::run(dir, "\"o\" \"l\" \"other.cfg\" Enter Esc \"e\" \"t\" Enter", {"a.im"});
  EXPECT_EQ(app_e2e::result_marker_col(op), 0) << op.screen();
  EXPECT_TRUE(app_e2e::all_black(op, 192, 20, 319, 147));
  EXPECT_FALSE(app_e2e::all_black(op, 0, 20, 127, 147));

  // Loading the same side again leaves it; RIGHT brings the marker back.
  dir.write("right.cfg", "halvoran\nRESULT_WINDOW = RIGHT\n");
  e2e::Run back = e2e::run(dir, "\"o\" \"l\" \"other.cfg\" Enter \"o\" \"l\" \"other.cfg\" Enter "
                                "\"o\" \"l\" \"right.cfg\" Enter", {"a.im"});
  EXPECT_EQ(cells(back, 20, 24, 8), "Result ↑") << back.screen();
  EXPECT_EQ(cells(back, 20, 0, 8), "        ") << back.screen();
}

// A line is read 254 characters at a time: what follows on a longer line
// is read as a line of its own.
TEST(ConfigItems, LoadConfigReadsLongLines254CharactersAtATime) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  const std::string pad = "ZZZ" + std::string(251, ' ');   // 254 characters
  dir.write("long.cfg", "Halvoran V1.7\n" + pad + "BINARY_THRESH=77\n" + pad + "X PROFILE_LINE=99\n");
  e2e::Run r = e2e::run(dir, "\"o\" \"l\" \"long.cfg\" Enter \"o\" \"w\" \"out.cfg\" Enter", {"a.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "BINARY_THRESH"), "77");
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "PROFILE_LINE"), "64");
}

TEST(ConfigItems, LoadConfigReportsAMissingOrForeignFile) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  dir.write("foreign.cfg", "Halvoran-1.7\nBINARY_THRESH = 77\n");
  e2e::Run missing = e2e::run(dir, "\"o\" \"l\" \"none.cfg\" Enter", {"a.im"});
  EXPECT_TRUE(missing.screen_has("Cannot open configuration file")) << missing.screen();
  e2e::Run foreign = e2e::run(dir, "\"o\" \"l\" \"foreign.cfg\" Enter", {"a.im"});
  EXPECT_TRUE(foreign.screen_has("Incompatible config file")) << foreign.screen();
  e2e::Run kept = e2e::run(dir, "\"o\" \"l\" \"foreign.cfg\" Enter Space \"o\" \"w\" \"out.cfg\" Enter", {"a.im"});
  EXPECT_EQ(kept.status, 3) << kept.err;
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "BINARY_THRESH"), "128");
}

// ---------------------------------------------------------------- printing and the shell

// e2e::run with variables added to the program's environment.
e2e::Run run_env(const e2e::TempDir& dir, const std::string& keys, const std::vector<std::string>& program_args,
                 const std::vector<std::string>& env) {
  std::ofstream(dir.meta / "keys.txt", std::ios::binary) << keys;
  std::vector<std::string> args = {e2e::headless_binary(), "--keys", (dir.meta / "keys.txt").string(),
                                   "--text", (dir.meta / "screen.txt").string(), "--shot",
                                   (dir.meta / "shot.png").string(), "--log", (dir.meta / "events.log").string(), "--"};
  args.insert(args.end(), program_args.begin(), program_args.end());
  e2e::Process p = e2e::run_process(args, dir.path, "", env);
  e2e::Run r;
  r.status = p.status;
  r.err = p.err;
  r.out = p.out;
  r.text = e2e::split_lines(e2e::read_file(dir.meta / "screen.txt"));
  r.log = e2e::split_lines(e2e::read_file(dir.meta / "events.log"));
  r.shot = e2e::read_png(dir.meta / "shot.png");
  return r;
}

bool logged_prefix(const e2e::Run& r, const std::string& prefix) {
  for (const std::string& line : r.log)
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

class PrintScreen : public ::testing::TestWithParam<const char*> {};

// Alt-P and the Images item print a page (a PNG for LPT1) and make
// "Print Screen" the item Images opens on.
TEST_P(PrintScreen, PrintsAPageAndIsRememberedInImages) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  e2e::Run r = e2e::run(dir, std::string(GetParam()) + " \"i\"", {"a.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_TRUE(dir.exists("lpt1-0001.png") || !app_e2e::find_name(dir, "lpt1-0001.png").empty());
  EXPECT_TRUE(logged_prefix(r, "print ")) << ::testing::PrintToString(r.log);
  EXPECT_TRUE(app_e2e::row_highlighted(r, kImages, 4)) << r.screen();
}

INSTANTIATE_TEST_SUITE_P(Keys, PrintScreen, ::testing::Values("A-P", "\"f\" A-P", "\"i\" \"p\""),
    case_names::ByLabel());

class Suspend : public ::testing::TestWithParam<const char*> {};

// Alt-Z and Option's Suspend run the command interpreter named by COMSPEC
// (here one that returns at once), come back to the same screen, and make
// Suspend the item Option opens on.
TEST_P(Suspend, RunsTheShellAndComesBack) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  const std::vector<std::string> env = {"COMSPEC=/bin/true"};
  e2e::Run before = run_env(dir, "", {"a.im"}, env);
  e2e::Run r = run_env(dir, GetParam(), {"a.im"}, env);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_TRUE(logged_prefix(r, "spawn /bin/true")) << ::testing::PrintToString(r.log);
  for (int y = 20; y <= 147; ++y)
    for (int x = 0; x <= 319; ++x) ASSERT_EQ(r.pixel(x, y), before.pixel(x, y)) << x << "," << y;
  e2e::Run option = run_env(dir, std::string(GetParam()) + " \"o\"", {"a.im"}, env);
  EXPECT_TRUE(app_e2e::row_highlighted(option, kOption, 8)) << option.screen();
}

INSTANTIATE_TEST_SUITE_P(Keys, Suspend, ::testing::Values("A-Z", "\"e\" A-Z", "\"o\" Up Enter"),
    case_names::ByLabel());

// ---------------------------------------------------------------- Add and Del function

struct PageCase {
  const char* keys;
  int first;      // number of the name on line 1
  int line;       // the selected line
};
std::ostream& operator<<(std::ostream& os, const PageCase& c) { return os << c.keys; }

class AddFunctionList : public ::testing::TestWithParam<PageCase> {};

// The list dialog over the seventeen functions: line k stands on text row
// 7 + k from column 13, the selected line is inverted.
TEST_P(AddFunctionList, PagesThroughTheSeventeenFunctions) {
  const PageCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, "Esc Esc " + add_function(c.keys));
  EXPECT_EQ(r.status, 3) << r.err;
  for (int k = 1; k <= 9; ++k) {
    int n = c.first + k - 1;
    std::string want = n <= 17 ? std::string(kFunctions[n - 1]) + "   " : std::string(12, ' ');
    EXPECT_EQ(cells(r, 7 + k, 13, 12), want) << "line " << k << "\n" << r.screen();
    EXPECT_EQ(app_e2e::highlighted(r, 104, 56 + 8 * k, 200, 63 + 8 * k), k == c.line) << "line " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddFunctionList,
    ::testing::Values(PageCase{"", 1, 1}, PageCase{"Up", 1, 1}, PageCase{"Down Down Down Down Down Down Down Down", 1, 9},
                      PageCase{"Down Down Down Down Down Down Down Down Down", 2, 9},
                      PageCase{"Down Down Down Down Down Down Down Down Down Up Up Up Up Up Up Up Up Up", 1, 1},
                      PageCase{"End", 9, 9}, PageCase{"End Down", 10, 8}, PageCase{"End PgUp", 9, 1},
                      PageCase{"End PgUp PgUp", 1, 1}, PageCase{"PgDn", 1, 9}, PageCase{"PgDn PgDn", 10, 8},
                      PageCase{"PgDn PgDn PgDn", 10, 8}, PageCase{"PgDn PgDn Home", 1, 1},
                      PageCase{"End Up Up Up Up Up Up Up Up Up", 8, 1}), case_names::ByLabel());

TEST(ExecFunctions, AddSharpenGivesExecAnEighthItemOnRowTen) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  const std::string add = add_function(repeat("Down", 7) + "Enter");
  e2e::Run r = e2e::run(dir, add + "\"e\"", {"a.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(exec_items(r, 8), (std::vector<std::string>{"Histogram", "Profile  ", "Threshold", "Roberts  ",
                                                         "aVerage  ", "Contour  ", "Burns    ", "Sharpen  "}))
      << r.screen();
  // The box is one text row taller: its bottom edge moved from y 80 to 88.
  for (int x = 92; x <= 172; ++x) ASSERT_EQ(r.pixel(x, 88), app_e2e::kVgaText) << "x " << x;
  EXPECT_EQ(cells(r, 11, 12, 9), std::string(9, ' '));
  // Its hot key 's' runs Sharpen: a result appears, no beep.
  e2e::Run run = e2e::run(dir, add + "\"e\" \"s\"", {"a.im"});
  EXPECT_EQ(app_e2e::beeps(run), 0);
  EXPECT_FALSE(app_e2e::all_black(run, 192, 20, 319, 147));
  // Down from item 7 now reaches item 8 instead of wrapping.
  e2e::Run down = e2e::run(dir, add + "\"e\" Up", {"a.im"});
  EXPECT_TRUE(app_e2e::row_highlighted(down, kExec, 10)) << down.screen();
}

TEST(ExecFunctions, AddingANamePresentOrNothingChangesNothing) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run plain = e2e::run(dir, "Esc Esc \"e\"");
  for (const std::string& keys : {repeat("Down", 3) + "Enter", std::string("Esc"), std::string("End Enter")}) {
    e2e::Run r = e2e::run(dir, "Esc Esc " + add_function(keys) + "\"e\"");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.text, plain.text) << keys << "\n" << r.screen();
    EXPECT_EQ(r.shot.rgb, plain.shot.rgb) << keys;
    EXPECT_EQ(app_e2e::beeps(r), 0) << keys;
  }
}

TEST(ExecFunctions, DelFunctionChooserShowsTheExecItemsOverTheExecPlace) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, "Esc Esc \"o\" \"d\" Down");
  EXPECT_EQ(exec_items(r, 7), (std::vector<std::string>{"Histogram", "Profile  ", "Threshold", "Roberts  ",
                                                         "aVerage  ", "Contour  ", "Burns    "}))
      << r.screen();
  // The chooser's bar: x 96 to 168, rows row0 x 8 to row0 x 8 + 6.
  EXPECT_TRUE(app_e2e::highlighted(r, 96, 32, 168, 38)) << r.screen();
  EXPECT_FALSE(app_e2e::region_has(r, 96, 24, 168, 31, app_e2e::kVgaInvertedText));
  // Esc cancels: Exec keeps its seven items.
  e2e::Run cancel = e2e::run(dir, "Esc Esc \"o\" \"d\" Down Esc \"e\"");
  EXPECT_EQ(exec_items(cancel, 7)[1], "Profile  ") << cancel.screen();
  EXPECT_FALSE(cancel.screen_has("Write config"));
}

TEST(ExecFunctions, DelItemThreeOfEightMovesTheRestUpAndTheRememberedItem) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  // Sharpen added (8 items), aVerage (item 5) run so that it is remembered,
  // then Threshold (item 3) deleted.
  const std::string keys = add_function(repeat("Down", 7) + "Enter") + "\"e\" \"v\" " + del_function(3) + "\"e\"";
  e2e::Run r = e2e::run(dir, keys, {"a.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(exec_items(r, 8), (std::vector<std::string>{"Histogram", "Profile  ", "Roberts  ", "aVerage  ",
                                                         "Contour  ", "Burns    ", "Sharpen  ", "         "}))
      << r.screen();
  EXPECT_EQ(app_e2e::highlighted_item(r, kExec, 7), 4) << r.screen();
  // The box shrank back: its bottom is at y 80 again.
  for (int x = 92; x <= 172; ++x) ASSERT_EQ(r.pixel(x, 80), app_e2e::kVgaText) << "x " << x;
  // The hot keys moved with the items: 't' is gone, 's' still runs Sharpen.
  e2e::Run keys_after = e2e::run(dir, keys + " \"t\"", {"a.im"});
  EXPECT_EQ(app_e2e::beeps(keys_after), 1);
  EXPECT_EQ(app_e2e::highlighted_item(keys_after, kExec, 7), 4);
  e2e::Run sharpen = e2e::run(dir, keys + " \"s\" \"e\"", {"a.im"});
  EXPECT_EQ(app_e2e::highlighted_item(sharpen, kExec, 7), 7) << sharpen.screen();
}

TEST(ExecFunctions, DeletingEveryItemLeavesExecWithoutAPullDown) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  std::string all = "Esc Esc ";
  for (int i = 0; i < 7; ++i) all += del_function(1);
  e2e::Run empty = e2e::run(dir, all + "\"e\"");
  EXPECT_EQ(empty.status, 3) << empty.err;
  EXPECT_TRUE(app_e2e::title_highlighted(empty, kExec));
  for (int row = 2; row <= 10; ++row) EXPECT_EQ(cells(empty, row, 12, 9), std::string(9, ' ')) << empty.screen();
  // Still at the bar: 'f' opens File; Del function on the empty menu opens nothing.
  e2e::Run bar = e2e::run(dir, all + "\"e\" \"f\"");
  EXPECT_EQ(cells(bar, 3, 1, 13), "Load Image F2") << bar.screen();
  e2e::Run right = e2e::run(dir, all + "\"e\" Right");
  EXPECT_EQ(cells(right, 3, 18, 12), "pixel Values") << right.screen();
  e2e::Run del_again = e2e::run(dir, all + "\"o\" \"d\"");
  EXPECT_FALSE(del_again.screen_has("Write config")) << del_again.screen();

  // Add function then fills row 3 and makes it the remembered item.
  e2e::Run refill = e2e::run(dir, all + add_function(repeat("Down", 7) + "Enter") + "\"e\"");
  EXPECT_EQ(cells(refill, 3, 12, 9), "Sharpen  ") << refill.screen();
  EXPECT_EQ(cells(refill, 4, 12, 9), std::string(9, ' ')) << refill.screen();
  EXPECT_TRUE(app_e2e::row_highlighted(refill, kExec, 3));
  for (int x = 92; x <= 172; ++x) ASSERT_EQ(refill.pixel(x, 32), app_e2e::kVgaText) << "x " << x;
}

// ---------------------------------------------------------------- two-image commands and Burns

struct TwoImageCase {
  int function;         // index in the available functions
  char hotkey;
  const char* message;
};

class TwoImageOps : public ::testing::TestWithParam<TwoImageCase> {};

TEST_P(TwoImageOps, NeedTwoImagesWithOneBufferOrAnEmptyCurrentOne) {
  const TwoImageCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  const std::string add = add_function(repeat("Down", c.function) + "Enter");
  const std::string run_it = std::string("\"e\" \"") + c.hotkey + "\"";
  for (const auto& [args, before] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{{{"a.im"}, ""}, {{"a.im", "b.im"}, "\"+\" "}}) {
    e2e::Run r = e2e::run(dir, before + add + run_it, args);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(r.screen_has(c.message)) << r.screen();
    EXPECT_TRUE(app_e2e::all_black(r, 192, 20, 319, 99)) << "no result";
    // After the message: the message row is clear and nothing else happened.
    e2e::Run after = e2e::run(dir, before + add + run_it + " Space", args);
    EXPECT_FALSE(after.screen_has(c.message));
    EXPECT_TRUE(app_e2e::all_black(after, 192, 20, 319, 147));
    EXPECT_FALSE(after.screen_has("Histogram")) << "the pull-down is closed";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoImageOps,
                         ::testing::Values(TwoImageCase{8, 'u', "Need Two Images For Subtraction"},
                                           TwoImageCase{9, 'a', "Need Two Images For Add Operation"},
                                           TwoImageCase{10, 'd', "Need Two Images For And Operation"},
                                           TwoImageCase{11, 'o', "Need Two Images For Or Operation"}),
    case_names::ByLabel());

TEST(ExecFunctions, BurnsWithAnEmptyRingOnlyClosesThePullDown) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run burns = e2e::run(dir, "Esc Esc \"-\" \"e\" \"b\"");
  e2e::Run closed = e2e::run(dir, "Esc Esc \"-\" \"e\" Esc");
  EXPECT_EQ(burns.status, 3) << burns.err;
  EXPECT_EQ(burns.text, closed.text) << burns.screen();
  EXPECT_EQ(burns.shot.rgb, closed.shot.rgb);
  EXPECT_EQ(app_e2e::beeps(burns), 0);
}

// ---------------------------------------------------------------- Pathnames

const char kPathsConfig[] =
    "Halvoran V1.7\nDISPLAY = VGA64\nIMAGE_PATH = IMG1\nWORKING_PATH = OUT1\nCURRENT_PATH = CUR1\n"
    "COMMAND_PATH = CMD1\n";

// After the dialog: Option, Write config to out.cfg.
const char kWriteOut[] = " \"o\" \"w\" \"out.cfg\" Enter";

struct PathCase {
  const char* keys;      // in the dialog, up to the prompt
  const char* label;     // the prompt on the message row
  const char* deflt;     // its default
  const char* key;       // the setting it edits
};
std::ostream& operator<<(std::ostream& os, const PathCase& c) { return os << c.keys; }

class PathnamesDialog : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathnamesDialog, EachRowPromptsForItsSettingAndStoresTheAnswer) {
  const PathCase& c = GetParam();
  e2e::TempDir dir;
  dir.write("halvoran.cfg", kPathsConfig);
  const std::string open = std::string("Esc Esc \"o\" \"p\" ") + c.keys;
  e2e::Run ask = e2e::run(dir, open);
  EXPECT_EQ(ask.status, 3) << ask.err;
  EXPECT_EQ(cells(ask, 22, 1, static_cast<int>(std::string(c.label).size()) + 1), std::string(c.label) + " ")
      << ask.screen();
  EXPECT_EQ(cells(ask, 23, 1, 7), std::string(">") + c.deflt + "_ ") << ask.screen();

  e2e::Run r = e2e::run(dir, open + " \"NEW\" Enter" + kWriteOut);
  EXPECT_EQ(r.status, 3) << r.err;
  const std::pair<const char*, const char*> settings[] = {
      {"IMAGE_PATH", "IMG1"}, {"WORKING_PATH", "OUT1"}, {"CURRENT_PATH", "CUR1"}, {"COMMAND_PATH", "CMD1"}};
  for (const auto& [key, before] : settings)
    EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", key), std::string(key) == c.key ? "NEW" : before) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathnamesDialog,
    ::testing::Values(PathCase{"Enter", "Enter path to read images from", "IMG1", "IMAGE_PATH"},
                      PathCase{"Down Enter", "Enter path to write images to", "OUT1", "WORKING_PATH"},
                      PathCase{"Down Down Enter", "Enter current working pathname", "CUR1", "CURRENT_PATH"},
                      PathCase{"Up Enter", "Enter path to COMMAND.COM", "CMD1", "COMMAND_PATH"},
                      PathCase{"Down Down Down Down Enter", "Enter path to read images from", "IMG1", "IMAGE_PATH"},
                      PathCase{"\"i\"", "Enter path to read images from", "IMG1", "IMAGE_PATH"},
                      PathCase{"\"o\"", "Enter path to write image to", "OUT1", "WORKING_PATH"},
                      PathCase{"Down \"c\"", "Enter current working pathname", "CUR1", "CURRENT_PATH"},
                      PathCase{"\"d\"", "Enter path to COMMAND.COM", "CMD1", "COMMAND_PATH"}), case_names::ByLabel());

TEST(Pathnames, EscInTheCurrentDirectoryPromptEmptiesCurrentPath) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", kPathsConfig);
  e2e::Run r = e2e::run(dir, std::string("Esc Esc \"o\" \"p\" Down Down Enter Esc") + kWriteOut);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "CURRENT_PATH"), "NULL");
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "IMAGE_PATH"), "IMG1");
  // Enter keeps the default unchanged.
  e2e::Run keep = e2e::run(dir, std::string("Esc Esc \"o\" \"p\" Down Down Enter Enter") + kWriteOut);
  EXPECT_EQ(keep.status, 3) << keep.err;
  EXPECT_EQ(app_e2e::config_value(dir, "out.cfg", "CURRENT_PATH"), "CUR1");
}

TEST(Pathnames, TheDialogShowsItsRowsAndRowZeroHighlighted) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, "Esc Esc \"o\" \"p\"");
  const char* rows[] = {"Input Image Path", "Output Image Path", "Current Directory", "Dos Command Dir"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cells(r, 6 + i, 17, static_cast<int>(std::string(rows[i]).size())), rows[i]) << r.screen();
    EXPECT_EQ(app_e2e::highlighted(r, 136, 48 + 8 * i, 269, 55 + 8 * i), i == 0) << "row " << i;
  }
  e2e::Run up = e2e::run(dir, "Esc Esc \"o\" \"p\" Up");
  EXPECT_TRUE(app_e2e::highlighted(up, 136, 72, 269, 79)) << up.screen();
  EXPECT_FALSE(app_e2e::region_has(up, 136, 48, 269, 55, app_e2e::kVgaInvertedText));
}

TEST(Pathnames, OtherKeysBeepTabTogglesEscCloses) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, "Esc Esc \"o\" \"p\" \"x\" \"I\" Tab F7");
  EXPECT_EQ(app_e2e::beeps(r), 2);
  EXPECT_EQ(cells(r, 6, 17, 16), "Input Image Path") << r.screen();
  EXPECT_EQ(app_e2e::result_marker_col(r), 0) << r.screen();

  e2e::Run esc = e2e::run(dir, "Esc Esc \"o\" \"p\" Tab Esc");
  EXPECT_FALSE(esc.screen_has("Input Image Path")) << esc.screen();
  EXPECT_FALSE(esc.screen_has("Write config")) << esc.screen();
  EXPECT_EQ(app_e2e::result_marker_col(esc), 0);
  // Back at the bar: 'f' opens File, and Option opens on Pathnames.
  e2e::Run bar = e2e::run(dir, "Esc Esc \"o\" \"p\" Esc \"f\"");
  EXPECT_EQ(cells(bar, 3, 1, 13), "Load Image F2") << bar.screen();
  e2e::Run option = e2e::run(dir, "Esc Esc \"o\" Down Down \"p\" Esc \"o\"");
  EXPECT_TRUE(app_e2e::row_highlighted(option, kOption, 3)) << option.screen();
}

TEST(Pathnames, AltEClosesTheDialogAndOptionAndOpensExec) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir);
  e2e::Run r = e2e::run(dir, "Esc Esc \"o\" \"p\" Down A-E");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_FALSE(r.screen_has("Input Image Path")) << r.screen();
  EXPECT_FALSE(r.screen_has("Write config")) << r.screen();
  EXPECT_EQ(cells(r, 3, 12, 9), "Histogram") << r.screen();
  EXPECT_TRUE(app_e2e::title_highlighted(r, kExec));
  EXPECT_FALSE(app_e2e::title_highlighted(r, kOption));
  EXPECT_TRUE(app_e2e::row_highlighted(r, kExec, 3));
  // Alt-O from the dialog opens Option afresh, on its remembered item.
  e2e::Run option = e2e::run(dir, "Esc Esc \"o\" Down \"p\" Esc \"o\" \"p\" Down A-O");
  EXPECT_FALSE(option.screen_has("Input Image Path")) << option.screen();
  EXPECT_EQ(cells(option, 3, 26, 9), "Pathnames") << option.screen();
  EXPECT_TRUE(app_e2e::title_highlighted(option, kOption));
  EXPECT_FALSE(app_e2e::title_highlighted(option, kFile));
  EXPECT_TRUE(app_e2e::row_highlighted(option, kOption, 3));
  // Alt-S from the dialog runs Snap.
  e2e::Run snap = e2e::run(dir, "Esc Esc \"o\" \"p\" A-S");
  EXPECT_TRUE(snap.screen_has("Camera Not Supported in Halvoran")) << snap.screen();
  EXPECT_FALSE(snap.screen_has("Input Image Path")) << snap.screen();
}

TEST(Pathnames, PlusAndMinusChangeTheRingAndEndTheDialog) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run plus = e2e::run(dir, "\"o\" \"p\" \"+\"", {"a.im", "b.im"});
  EXPECT_EQ(app_e2e::name_field(plus), "NONAME.IM   ");
  EXPECT_TRUE(app_e2e::all_black(plus, 0, 20, 127, 147));
  EXPECT_FALSE(plus.screen_has("Input Image Path")) << plus.screen();
  EXPECT_FALSE(plus.screen_has("Write config")) << plus.screen();
  e2e::Run minus = e2e::run(dir, "\"o\" \"p\" \"-\" \"f\"", {"a.im", "b.im"});
  EXPECT_EQ(app_e2e::name_field(minus), "A.IM        ");
  EXPECT_TRUE(app_e2e::row_highlighted(minus, kFile, 6)) << minus.screen();
  // F4 in the dialog: the next image, and the dialog is gone.
  e2e::Run next = e2e::run(dir, "\"o\" \"p\" F4", {"a.im", "b.im"});
  EXPECT_EQ(app_e2e::name_field(next), "A.IM        ");
  EXPECT_FALSE(next.screen_has("Input Image Path")) << next.screen();
  EXPECT_FALSE(next.screen_has("Write config")) << next.screen();
}

TEST(DialogHelp, PathnamesAndPixelValuesShowTheirTopicsAndGoOn) {
  const std::filesystem::path help = app_e2e::built_help();
  ASSERT_TRUE(std::filesystem::exists(help)) << "the build makes " << help;
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  dir.copy_in(help);
  struct Case { const char* keys; const char* heading; const char* still_there; } cases[] = {
      {"\"o\" \"p\" S-F1", "PATHNAMES", "Input Image Path"},
      {"\"o\" \"p\" F1", "GENERAL HELP", "Input Image Path"},
      {"F5 \"i\" \"v\" S-F1", "PIXEL VALUES", "Use keypad to move cursor"},
  };
  for (const Case& c : cases) {
    e2e::Run shown = e2e::run(dir, c.keys, {"a.im"});
    EXPECT_TRUE(shown.screen_has(c.heading)) << c.keys << "\n" << shown.screen();
    e2e::Run back = e2e::run(dir, std::string(c.keys) + " Esc", {"a.im"});
    EXPECT_FALSE(back.screen_has(c.heading)) << c.keys << "\n" << back.screen();
    EXPECT_TRUE(back.screen_has(c.still_there)) << c.keys << "\n" << back.screen();
  }
}

// ---------------------------------------------------------------- pixel values

std::string readout(int row, int col, int value) {
  char text[32];
  std::snprintf(text, sizeof text, "(%3d,%3d) = %3d ", row, col, value);
  return text;
}

// Image A is ramp (x + 2y), image B ramp + 40; the current one is B.
int value_a(int row, int col) { return app_e2e::ramp(col, row); }
int value_b(int row, int col) { return (app_e2e::ramp(col, row) + 40) & 0xFF; }

struct MoveCase {
  const char* keys;
  int row, col;
};
std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.keys; }

class PixelMoves : public ::testing::TestWithParam<MoveCase> {};

// F5 copies B to the right; "pixel Values" inspects the right window and
// reads out under the left one.
TEST_P(PixelMoves, MoveTheCrossAndStopAtTheEdges) {
  const MoveCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = e2e::run(dir, std::string("F5 \"i\" \"v\" ") + c.keys, {"a.im", "b.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(cells(r, 20, 0, 16), readout(c.row, c.col, value_b(c.row, c.col))) << r.screen();
  EXPECT_EQ(cells(r, 22, 1, 25), "Use keypad to move cursor") << r.screen();
  EXPECT_EQ(cells(r, 23, 1, 21), "Press ESC to continue") << r.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PixelMoves,
    ::testing::Values(
        MoveCase{"", 64, 64}, MoveCase{"Up", 63, 64}, MoveCase{"Down", 65, 64}, MoveCase{"Left", 64, 63},
        MoveCase{"Right", 64, 65}, MoveCase{"Home", 63, 63}, MoveCase{"PgUp", 63, 65}, MoveCase{"End", 65, 63},
        MoveCase{"PgDn", 65, 65}, MoveCase{"\"8\"", 48, 64}, MoveCase{"\"2\"", 80, 64}, MoveCase{"\"4\"", 64, 48},
        MoveCase{"\"6\"", 64, 80}, MoveCase{"\"7\"", 48, 48}, MoveCase{"\"9\"", 48, 80}, MoveCase{"\"1\"", 80, 48},
        MoveCase{"\"3\"", 80, 80}, MoveCase{"\"3\" \"3\" \"5\"", 64, 64}, MoveCase{"\"9\" Up C-Home", 64, 64},
        MoveCase{"\"6\" \"6\" \"6\" Right Right Right Right Right Right Right Right", 64, 120},
        MoveCase{"\"6\" \"6\" \"6\" Right Right Right Right Right Right Right Right \"6\"", 64, 127},
        MoveCase{"\"6\" \"6\" \"6\" Right Right Right Right Right Right Right Right \"6\" Right", 64, 127},
        MoveCase{"\"8\" \"8\" \"8\" \"8\" \"8\" Up", 0, 64}, MoveCase{"\"1\" \"1\" \"1\" \"1\"", 127, 0},
        MoveCase{"\"1\" \"1\" \"1\" \"1\" End PgDn", 127, 1},
        // Keys without a meaning there change nothing.
        MoveCase{"\"0\" \"a\" F7 Ins", 64, 64}), case_names::ByLabel());

TEST(PixelValues, NoImageToExamine) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  // Right window without a valid result: at start-up, and after a histogram.
  for (const char* keys : {"\"i\" \"v\"", "\"e\" \"h\" \"i\" \"v\""}) {
    e2e::Run r = e2e::run(dir, keys, {"a.im"});
    EXPECT_TRUE(r.screen_has("No Image to Examine")) << keys << "\n" << r.screen();
  }
  // The histogram plot is taken away first.
  e2e::Run cleared = e2e::run(dir, "\"e\" \"h\" \"i\" \"v\" Space", {"a.im"});
  EXPECT_FALSE(cleared.screen_has("Intensity")) << cleared.screen();
  EXPECT_TRUE(app_e2e::all_black(cleared, 192, 20, 319, 147));
  // Left window with an empty buffer.
  e2e::Run left = e2e::run(dir, "Esc Esc Tab \"i\" \"v\"");
  EXPECT_TRUE(left.screen_has("No Image to Examine")) << left.screen();
  // An empty ring: nothing at all.
  e2e::Run none = e2e::run(dir, "Esc Esc \"-\" \"i\" \"v\"");
  EXPECT_FALSE(none.screen_has("Examine")) << none.screen();
  EXPECT_FALSE(none.screen_has("Use keypad")) << none.screen();
  EXPECT_FALSE(none.screen_has("pixel Values")) << none.screen();
}

TEST(PixelValues, TabSwitchesWindowsWithTheMarkerAndTheReadout) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  // B copied right, then A made current: right shows B, left A.
  e2e::Run r = e2e::run(dir, "F5 F4 \"i\" \"v\" Right Tab", {"a.im", "b.im"});
  EXPECT_EQ(cells(r, 20, 24, 16), readout(64, 65, value_a(64, 65))) << r.screen();
  EXPECT_EQ(cells(r, 20, 0, 8), "Result ↑") << r.screen();
  e2e::Run back = e2e::run(dir, "F5 F4 \"i\" \"v\" Right Tab Down Tab", {"a.im", "b.im"});
  EXPECT_EQ(cells(back, 20, 0, 16), readout(65, 65, value_b(65, 65))) << back.screen();
  EXPECT_EQ(cells(back, 20, 24, 8), "Result ↑") << back.screen();
  // To the right only with a valid result.
  e2e::Run refused = e2e::run(dir, "Tab \"i\" \"v\" Tab", {"a.im", "b.im"});
  EXPECT_TRUE(refused.screen_has("No result image to Examine")) << refused.screen();
  e2e::Run stays = e2e::run(dir, "Tab \"i\" \"v\" Tab Space Up", {"a.im", "b.im"});
  EXPECT_EQ(cells(stays, 20, 24, 16), readout(63, 64, value_b(63, 64))) << stays.screen();
  EXPECT_EQ(app_e2e::result_marker_col(stays), 0);
}

TEST(PixelValues, F4InTheLeftWindowGoesOnWithTheNextImage) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = e2e::run(dir, "Tab \"i\" \"v\" Up F4", {"a.im", "b.im"});
  EXPECT_EQ(cells(r, 20, 24, 16), readout(63, 64, value_a(63, 64))) << r.screen();
  EXPECT_EQ(app_e2e::name_field(r), "A.IM        ");
}

TEST(PixelValues, EscBlanksTheReadoutAndTheHelpRowsAndRemovesTheCross) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run before = e2e::run(dir, "F5", {"a.im", "b.im"});
  e2e::Run r = e2e::run(dir, "F5 \"i\" \"v\" Down Right \"3\" Esc", {"a.im", "b.im"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(cells(r, 20, 0, 16), std::string(16, ' ')) << r.screen();
  EXPECT_EQ(cells(r, 22, 1, 38), std::string(38, ' ')) << r.screen();
  EXPECT_EQ(cells(r, 23, 1, 38), std::string(38, ' ')) << r.screen();
  // Both windows are as they were before the inspection.
  for (int y = 20; y <= 147; ++y)
    for (int x = 0; x <= 319; ++x) ASSERT_EQ(r.pixel(x, y), before.pixel(x, y)) << x << "," << y;
  // Images opens on "pixel Values" afterwards, even when started by its key
  // after another item was remembered.
  e2e::Run again = e2e::run(dir, "F5 \"i\" \"t\" \"i\" \"t\" \"i\" \"v\" Esc \"i\"", {"a.im", "b.im"});
  EXPECT_TRUE(app_e2e::row_highlighted(again, kImages, 3)) << again.screen();
}

// DISPLAY = NONE: pixel Values and Alt-W still hold the keys until Esc
// (or Enter), so none of theirs reaches the menu bar (where an Esc would
// beep), also when Enter on Images runs pixel Values again.
TEST(PixelValues, WithoutADisplayItAndAltWKeepTheirKeysUntilEsc) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  dir.write("halvoran.cfg", e2e::kConfigNone);
  struct Case { const char* name; const char* keys; };
  // A threshold first, so that the right window has a result to examine.
  const std::string result = "\"e\" \"t\" \"100\" Enter ";
  for (Case c : {Case{"pixel Values", "\"i\" \"v\" Up \"9\" Tab Home Esc"},
                 Case{"pixel Values again by Enter on Images", "\"i\" \"t\" \"i\" \"v\" Esc \"i\" Enter Down Esc"},
                 Case{"Alt-W, Esc", "A-W Up \"8\" Esc"}, Case{"Alt-W, Enter", "A-W Up PgDn Enter"}}) {
    e2e::Run r = e2e::run(dir, result + c.keys + " A-X", {"a.im"});
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
    EXPECT_FALSE(r.logged("beep")) << c.name;
  }
}

}  // namespace

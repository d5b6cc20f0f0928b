// The menu bar and the pull-downs driven from the keyboard: selecting
// menus by letter, Alt key and arrows, moving inside a pull-down, running
// items by hot key, the remembered items, the keys that act at both
// levels (+, -, F4, Tab) and the help keys. Runs start with images on the
// command line, so the loop begins at the bar with File highlighted.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/runner.h"
#include "e2e/app_support.h"
#include "support/case_names.h"

namespace {

using app_e2e::cells;
using app_e2e::kExec;
using app_e2e::kExit;
using app_e2e::kFile;
using app_e2e::kImages;
using app_e2e::kOption;
using app_e2e::kSnap;

// The first item's text of each menu (none for Snap and eXit).
const char* const kFirstItems[7] = {"", "Load Image F2", "", "Histogram", "pixel Values", "Pathnames", ""};

// What stands where a menu's first item does in an open pull-down.
std::string first_item(const e2e::Run& r, int menu) {
  return cells(r, 3, app_e2e::item_col(menu), static_cast<int>(std::string(kFirstItems[menu]).size()));
}

bool is_open(const e2e::Run& r, int menu) {
  return kFirstItems[menu][0] && first_item(r, menu) == kFirstItems[menu];
}

int open_menu_count(const e2e::Run& r) {
  int n = 0;
  for (int m : {kFile, kExec, kImages, kOption}) n += is_open(r, m);
  return n;
}

int highlighted_title(const e2e::Run& r) {
  int found = 0;
  for (int m = kFile; m <= kExit; ++m)
    if (app_e2e::title_highlighted(r, m)) {
      if (found) return -1;   // two at once
      found = m;
    }
  return found;
}

e2e::Run run_with_images(const e2e::TempDir& dir, const std::string& keys) {
  return e2e::run(dir, keys, {"a.im", "b.im"});
}

struct BarCase {
  const char* keys;
  int title;      // the one highlighted title afterwards
  int open;       // the open pull-down, 0 for none
  int beeps;
  bool camera;    // the Snap message is up
};
std::ostream& operator<<(std::ostream& os, const BarCase& c) { return os << c.keys; }

class BarKeys : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarKeys, SelectMenusAsTheBarLevelSays) {
  const BarCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = run_with_images(dir, c.keys);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(highlighted_title(r), c.title) << r.screen();
  if (c.open) {
    EXPECT_TRUE(is_open(r, c.open)) << r.screen();
  }
  EXPECT_EQ(open_menu_count(r), c.open ? 1 : 0) << r.screen();
  EXPECT_EQ(app_e2e::beeps(r), c.beeps);
  EXPECT_EQ(r.screen_has("Camera Not Supported in Halvoran"), c.camera) << r.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarKeys,
    ::testing::Values(
        BarCase{"\"f\"", kFile, kFile, 0, false}, BarCase{"\"F\"", kFile, 0, 1, false},
        BarCase{"\"e\"", kExec, kExec, 0, false}, BarCase{"\"E\"", kFile, 0, 1, false},
        BarCase{"\"i\"", kImages, kImages, 0, false}, BarCase{"\"o\"", kOption, kOption, 0, false},
        BarCase{"\"s\"", kSnap, 0, 0, true}, BarCase{"\"q\" \"1\" \"X\"", kFile, 0, 3, false},
        BarCase{"Enter", kFile, kFile, 0, false}, BarCase{"Left", kExit, 0, 0, false},
        BarCase{"Left Right", kFile, kFile, 0, false}, BarCase{"Right", kSnap, 0, 0, false},
        // Arrowing onto Snap opens nothing; its code runs only on Enter, 's' and Alt-S.
        BarCase{"Right Right", kExec, kExec, 0, false}, BarCase{"Right Enter", kSnap, 0, 0, true},
        BarCase{"Left Left Left Left Left", kSnap, 0, 0, false},
        BarCase{"Right \"f\"", kFile, kFile, 0, false}, BarCase{"A-O", kOption, kOption, 0, false},
        BarCase{"A-I", kImages, kImages, 0, false}, BarCase{"A-S", kSnap, 0, 0, true},
        BarCase{"\"o\" Esc Left", kImages, kImages, 0, false},
        // An unclaimed extended key is ignored without a beep.
        BarCase{"F7 Up Down", kFile, 0, 0, false}), case_names::ByLabel());

TEST(MenuBar, EnterOnExitEndsTheProgramWithZero) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = run_with_images(dir, "Left Enter \"F\"");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.log, (std::vector<std::string>{"exit 0"}));
}

TEST(MenuBar, LowerCaseXQuitsAtTheBarButIsAnItemLetterNowhere) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run quit = run_with_images(dir, "\"x\" \"F\"");
  EXPECT_EQ(quit.status, 0) << quit.err;
  EXPECT_EQ(quit.log, (std::vector<std::string>{"exit 0"}));
  // Inside a pull-down 'x' is just a character that is no hot key.
  e2e::Run inside = run_with_images(dir, "\"f\" \"x\"");
  EXPECT_EQ(inside.status, 3) << inside.err;
  EXPECT_EQ(app_e2e::beeps(inside), 1);
  EXPECT_TRUE(is_open(inside, kFile));
}

struct MoveCase {
  const char* keys;
  int menu, count, item;   // the pull-down that stays open and its highlighted item
};
std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.keys; }

class PullDownMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PullDownMoves, UpAndDownWrapAtBothEnds) {
  const MoveCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = run_with_images(dir, c.keys);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_TRUE(is_open(r, c.menu)) << r.screen();
  EXPECT_EQ(app_e2e::highlighted_item(r, c.menu, c.count), c.item) << r.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PullDownMoves,
    ::testing::Values(MoveCase{"\"f\"", kFile, 7, 1}, MoveCase{"\"f\" Up", kFile, 7, 7},
                      MoveCase{"\"f\" Up Down", kFile, 7, 1},
                      MoveCase{"\"f\" Down Down Down Down Down Down", kFile, 7, 7},
                      MoveCase{"\"f\" Down Down Down Down Down Down Down", kFile, 7, 1},
                      MoveCase{"\"i\" Up", kImages, 5, 5}, MoveCase{"\"o\" Up Up", kOption, 6, 5},
                      MoveCase{"\"e\" Down Down Down Down Down Down Down Down", kExec, 7, 2},
                      // Tab toggles the result side and leaves the pull-down open.
                      MoveCase{"\"f\" Down Tab", kFile, 7, 2}), case_names::ByLabel());

TEST(PullDown, EachMenuShowsItsItems) {
  const struct { const char* key; int menu; std::vector<std::string> items; } menus[] = {
      {"\"e\"", kExec, {"Histogram", "Profile  ", "Threshold", "Roberts  ", "aVerage  ", "Contour  ", "Burns    "}},
      {"\"i\"", kImages, {"pixel Values", "Print Screen", "Clear Result", "Toggle Result", "Duplicate"}},
      {"\"o\"", kOption, {"Pathnames", "Write config", "Load config", "Add function", "Del function", "Suspend ALT-z"}},
  };
  for (const auto& m : menus) {
    e2e::TempDir dir;
    app_e2e::vga_folder(dir, {"a.im", "b.im"});
    e2e::Run r = run_with_images(dir, m.key);
    for (std::size_t i = 0; i < m.items.size(); ++i)
      EXPECT_EQ(cells(r, 3 + static_cast<int>(i), app_e2e::item_col(m.menu), static_cast<int>(m.items[i].size())),
                m.items[i])
          << m.key << "\n" << r.screen();
  }
}

TEST(PullDown, UpperCaseLetterBeepsLowerCaseRunsItsItem) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run upper = run_with_images(dir, "\"f\" \"L\"");
  EXPECT_EQ(app_e2e::beeps(upper), 1);
  EXPECT_TRUE(is_open(upper, kFile));
  EXPECT_EQ(app_e2e::highlighted_item(upper, kFile, 7), 1);

  // 'r' is Rename Image, item 6: the highlight moves there and it runs.
  e2e::Run lower = run_with_images(dir, "\"f\" \"r\"");
  EXPECT_EQ(app_e2e::beeps(lower), 0);
  EXPECT_EQ(cells(lower, 22, 1, 25), "Enter new name for image:") << lower.screen();
  EXPECT_EQ(app_e2e::highlighted_item(lower, kFile, 7), 6) << lower.screen();

  e2e::Run load = run_with_images(dir, "\"f\" \"l\"");
  EXPECT_EQ(cells(load, 22, 1, 20), "Enter Input Filename") << load.screen();
}

TEST(PullDown, EscClosesItAndLeavesTheTitleHighlighted) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = run_with_images(dir, "\"i\" Esc");
  EXPECT_EQ(open_menu_count(r), 0) << r.screen();
  EXPECT_EQ(highlighted_title(r), kImages);
  // The pull-down took nothing with it: the left image is whole again.
  e2e::Run plain = run_with_images(dir, "\"i\" Esc \"f\" Esc");
  e2e::Run untouched = run_with_images(dir, "");
  for (int y = 20; y <= 147; ++y)
    for (int x = 0; x <= 319; ++x) ASSERT_EQ(plain.pixel(x, y), untouched.pixel(x, y)) << x << "," << y;
  EXPECT_EQ(app_e2e::beeps(plain), 0);
}

struct SideCase {
  const char* keys;
  int title, open;
  bool camera;
};
std::ostream& operator<<(std::ostream& os, const SideCase& c) { return os << c.keys; }

class PullDownSides : public ::testing::TestWithParam<SideCase> {};

// Left, Right and the Alt keys close the open pull-down and go to the
// neighbouring or named menu; Snap runs its message, eXit opens nothing.
TEST_P(PullDownSides, CloseThisMenuAndSelectAnother) {
  const SideCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = run_with_images(dir, c.keys);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(highlighted_title(r), c.title) << r.screen();
  EXPECT_EQ(open_menu_count(r), c.open ? 1 : 0) << r.screen();
  if (c.open) {
    EXPECT_TRUE(is_open(r, c.open)) << r.screen();
  }
  EXPECT_EQ(r.screen_has("Camera Not Supported in Halvoran"), c.camera);
  EXPECT_EQ(app_e2e::beeps(r), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PullDownSides,
    ::testing::Values(SideCase{"\"e\" Right", kImages, kImages, false}, SideCase{"\"i\" Left", kExec, kExec, false},
                      SideCase{"\"f\" Left", kExit, 0, false}, SideCase{"\"o\" Right", kExit, 0, false},
                      SideCase{"\"f\" Right", kSnap, 0, false}, SideCase{"\"f\" Right Right", kExec, kExec, false}, SideCase{"\"o\" Right Right", kFile, kFile, false},
                      SideCase{"\"f\" A-O", kOption, kOption, false}, SideCase{"\"o\" A-F", kFile, kFile, false},
                      SideCase{"\"e\" A-S", kSnap, 0, true}, SideCase{"\"e\" A-E", kExec, kExec, false},
                      // A global hot key closes the pull-down and goes to the bar.
                      SideCase{"\"f\" A-1", kFile, 0, false}, SideCase{"\"i\" A-C \"e\"", kExec, kExec, false}),
    case_names::ByLabel());

struct RememberCase {
  const char* keys;   // ends by opening `menu`
  int menu, count, item;
  const char* name;   // the name field afterwards
};
std::ostream& operator<<(std::ostream& os, const RememberCase& c) { return os << c.keys; }

class RememberedItems : public ::testing::TestWithParam<RememberCase> {};

TEST_P(RememberedItems, OpenTheMenuOnTheItemLastUsed) {
  const RememberCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = run_with_images(dir, c.keys);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_TRUE(is_open(r, c.menu)) << r.screen();
  EXPECT_EQ(app_e2e::highlighted_item(r, c.menu, c.count), c.item) << r.screen();
  EXPECT_EQ(app_e2e::name_field(r), c.name) << r.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RememberedItems,
    ::testing::Values(
        // A command chosen from the pull-down.
        RememberCase{"\"i\" \"t\" \"i\"", kImages, 5, 4, "B.IM        "},
        RememberCase{"\"i\" Down Down Down Enter \"i\"", kImages, 5, 4, "B.IM        "},
        RememberCase{"\"f\" \"n\" \"f\"", kFile, 7, 5, "A.IM        "},
        // '+' and '-' at either level; F4 inside a pull-down; F4 at the bar
        // leaves File's item alone.
        RememberCase{"\"+\" \"f\"", kFile, 7, 3, "NONAME.IM   "},
        RememberCase{"\"e\" \"+\" \"f\"", kFile, 7, 3, "NONAME.IM   "},
        RememberCase{"\"-\" \"f\"", kFile, 7, 4, "A.IM        "},
        RememberCase{"\"i\" \"-\" \"f\"", kFile, 7, 4, "A.IM        "},
        RememberCase{"\"e\" F4 \"f\"", kFile, 7, 5, "A.IM        "},
        RememberCase{"F4 \"f\"", kFile, 7, 1, "A.IM        "},
        // Clear Result by Alt-C from inside another pull-down.
        RememberCase{"\"f\" A-C \"i\"", kImages, 5, 3, "B.IM        "},
        // Esc records nothing.
        RememberCase{"\"i\" Down Down Esc \"i\"", kImages, 5, 1, "B.IM        "}), case_names::ByLabel());

TEST(PullDown, PlusInsideItMakesAnEmptyBufferAndGoesToTheBar) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = run_with_images(dir, "\"i\" \"+\"");
  EXPECT_EQ(open_menu_count(r), 0) << r.screen();
  EXPECT_EQ(app_e2e::name_field(r), "NONAME.IM   ");
  EXPECT_TRUE(app_e2e::all_black(r, 0, 20, 127, 147));
  // At the bar: 'f' selects File rather than being a hot key.
  e2e::Run next = run_with_images(dir, "\"i\" \"+\" \"f\"");
  EXPECT_TRUE(is_open(next, kFile));
  EXPECT_EQ(app_e2e::highlighted_item(next, kFile, 7), 3);
}

TEST(MenuBar, PlusWithoutMemoryForABufferSaysSoAndKeepsTheRing) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  // Room for the planes of one image and for a message box, not for a
  // second image.
  e2e::Options o;
  o.runner_options = {"--heap-limit", "62000"};
  e2e::Run r = e2e::run(dir, "\"+\"", {"a.im"}, o);
  EXPECT_EQ(r.status, 3) << r.err << r.out;
  EXPECT_TRUE(r.screen_has("Not Enough Memory")) << r.screen();
  e2e::Run after = e2e::run(dir, "\"+\" Space \"f\"", {"a.im"}, o);
  EXPECT_EQ(app_e2e::name_field(after), "A.IM        ");
  EXPECT_FALSE(app_e2e::all_black(after, 0, 82, 127, 147));
  EXPECT_TRUE(is_open(after, kFile)) << after.screen();
  EXPECT_EQ(app_e2e::highlighted_item(after, kFile, 7), 3) << after.screen();
}

// Without memory to save the screen under a pull-down the menu stays shut,
// the message row says so, nothing is drawn over the images and the session
// goes on.
TEST(PullDown, WithoutMemoryForItsBoxStaysShutAndSaysSo) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im"});
  e2e::Options o;
  o.runner_options = {"--heap-limit", "52000"};   // the image's planes fit, a pull-down's box not
  e2e::Run plain = e2e::run(dir, "", {"a.im"}, o);
  e2e::Run refused = e2e::run(dir, "\"e\" Down Down", {"a.im"}, o);
  EXPECT_EQ(refused.status, 3) << refused.err;
  EXPECT_EQ(open_menu_count(refused), 0) << refused.screen();
  EXPECT_NE(refused.line(22).find("Not Enough Memory"), std::string::npos) << refused.screen();
  // Between the menu bar (where Exec is now highlighted) and the bottom box
  // the screen is as it was.
  for (int y = 20; y < 172; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(refused.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
  e2e::Run after = e2e::run(dir, "\"e\" Down Esc A-X", {"a.im"}, o);
  EXPECT_EQ(after.status, 0) << after.err;
}

TEST(PullDown, DirectoryKeepsFileOpenAndTheNextOpeningStartsThere) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  // Directory, Enter on the pattern, Esc in the list: File stays open on item 7.
  e2e::Run stay = run_with_images(dir, "\"f\" \"d\" Enter Esc");
  EXPECT_TRUE(is_open(stay, kFile)) << stay.screen();
  EXPECT_EQ(app_e2e::highlighted_item(stay, kFile, 7), 7) << stay.screen();
  e2e::Run again = run_with_images(dir, "\"f\" \"d\" Enter Esc Esc \"f\"");
  EXPECT_EQ(app_e2e::highlighted_item(again, kFile, 7), 7) << again.screen();

  // A name picked from the listing is the next input prompt's default
  // (B.IM, the image shown, was the default before).
  e2e::Run pick = run_with_images(dir, "\"f\" \"d\" Enter Enter F2");
  EXPECT_EQ(cells(pick, 22, 1, 20), "Enter Input Filename") << pick.screen();
  EXPECT_EQ(cells(pick, 23, 1, 7), ">A.IM_ ") << pick.screen();
}

struct BufferKeyCase {
  const char* keys;
  const char* name;
  bool left_black;
  int marker_col;
};
std::ostream& operator<<(std::ostream& os, const BufferKeyCase& c) { return os << c.keys; }

class BufferKeys : public ::testing::TestWithParam<BufferKeyCase> {};

// '+', '-', F4 and Tab at the bar: the ring, the name field, the left
// window and the Result marker.
TEST_P(BufferKeys, ChangeTheRingNameAndMarker) {
  const BufferKeyCase& c = GetParam();
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = run_with_images(dir, c.keys);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(app_e2e::name_field(r), c.name) << r.screen();
  EXPECT_EQ(app_e2e::all_black(r, 0, 20, 127, 147), c.left_black);
  EXPECT_EQ(app_e2e::result_marker_col(r), c.marker_col) << r.screen();
  EXPECT_EQ(app_e2e::beeps(r), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BufferKeys,
    ::testing::Values(BufferKeyCase{"", "B.IM        ", false, 24}, BufferKeyCase{"F4", "A.IM        ", false, 24},
                      BufferKeyCase{"F4 F4", "B.IM        ", false, 24},
                      BufferKeyCase{"\"+\"", "NONAME.IM   ", true, 24},
                      // The new buffer is last in the ring: after it comes the first.
                      BufferKeyCase{"\"+\" F4", "A.IM        ", false, 24},
                      BufferKeyCase{"\"-\"", "A.IM        ", false, 24},
                      // Closing the only buffer blanks the name and the window.
                      BufferKeyCase{"\"-\" \"-\"", "            ", true, 24},
                      BufferKeyCase{"\"-\" \"-\" \"+\"", "NONAME.IM   ", true, 24},
                      BufferKeyCase{"Tab", "B.IM        ", false, 0}, BufferKeyCase{"Tab Tab", "B.IM        ", false, 24},
                      BufferKeyCase{"\"i\" \"t\"", "B.IM        ", false, 0}), case_names::ByLabel());

struct HelpCase {
  const char* keys;      // the last key asks for help
  const char* heading;   // the first line of the topic shown
  int open;              // the pull-down open again after Esc, 0 for none
};
std::ostream& operator<<(std::ostream& os, const HelpCase& c) { return os << c.keys; }

class MenuHelp : public ::testing::TestWithParam<HelpCase> {};

// F1 is the general topic everywhere; Shift-F1 is the help of the menu at
// the bar and of the highlighted item in a pull-down; Esc comes back to
// where the key was pressed.
TEST_P(MenuHelp, ShowsTheTopicAndComesBack) {
  const HelpCase& c = GetParam();
  const std::filesystem::path help = app_e2e::built_help();
  ASSERT_TRUE(std::filesystem::exists(help)) << "the build makes " << help;
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  dir.copy_in(help);
  e2e::Run shown = run_with_images(dir, c.keys);
  EXPECT_EQ(shown.status, 3) << shown.err;
  EXPECT_TRUE(shown.screen_has(c.heading)) << shown.screen();
  e2e::Run back = run_with_images(dir, std::string(c.keys) + " Esc");
  EXPECT_FALSE(back.screen_has(c.heading)) << back.screen();
  EXPECT_EQ(open_menu_count(back), c.open ? 1 : 0) << back.screen();
  if (c.open) {
    EXPECT_TRUE(is_open(back, c.open)) << back.screen();
  }
  EXPECT_EQ(app_e2e::beeps(back), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuHelp,
    ::testing::Values(HelpCase{"F1", "GENERAL HELP", 0}, HelpCase{"S-F1", "FILE MENU", 0},
                      HelpCase{"\"o\" Esc S-F1", "OPTION MENU", 0}, HelpCase{"Left S-F1", "EXIT", 0},
                      HelpCase{"Right S-F1", "SNAP", 0}, HelpCase{"\"i\" F1", "GENERAL HELP", kImages},
                      HelpCase{"\"f\" S-F1", "LOAD IMAGE  (F2)", kFile},
                      HelpCase{"\"e\" Down S-F1", "PROFILE", kExec},
                      HelpCase{"\"o\" Up S-F1", "SUSPEND  (Alt-Z)", kOption},
                      HelpCase{"\"i\" Down S-F1", "PRINT SCREEN  (Alt-P)", kImages}), case_names::ByLabel());

TEST(MenuBar, TabMovesTheMarkerAndBlanksTheOtherSide) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  e2e::Run r = run_with_images(dir, "Tab");
  EXPECT_EQ(cells(r, 20, 0, 8), "Result ↑");
  EXPECT_EQ(cells(r, 20, 24, 8), "        ");
}

}  // namespace

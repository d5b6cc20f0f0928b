// The help viewer on small help files made by the test: what a page shows
// and in which colour, how the mark moves over the links, where Enter
// leads, and the files it refuses or cannot read.
#include "services/help_viewer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/keyboard.h"
#include "platform/video.h"
#include "services/help_context.h"
#include "services_fixture.h"

using namespace services_test;

namespace {

using Screen = std::vector<uint8_t>;

// The page's 1-based cell of page row r, column c.
std::string page_cells(const Screen& s, int r, int c, int n) { return probe::cells(s, kPageRow1 + r, kPageCol1 + c, n); }

// The colour of the glyph pixels in a page cell (0 when the cell is blank).
int cell_colour(const Screen& s, int r, int c) {
  int x0 = 8 * (kPageCol1 - 1 + c), y0 = 8 * (kPageRow1 - 1 + r);
  for (int y = y0; y < y0 + 8; ++y)
    for (int x = x0; x < x0 + 8; ++x)
      if (s[static_cast<std::size_t>(y * 320 + x)]) return s[static_cast<std::size_t>(y * 320 + x)];
  return 0;
}

// The link whose mark is drawn: the mark starts one pixel left of the
// link's first cell, a pixel the page never draws on.
int marked(const Screen& s, const std::vector<HelpLink>& links) {
  int found = -1;
  for (std::size_t i = 0; i < links.size(); ++i) {
    int x = 8 * links[i].first_col + 23, y = 8 * links[i].first_row + 32;
    if (s[static_cast<std::size_t>(y * 320 + x)] == 0xFF) {
      EXPECT_EQ(found, -1) << "two marks";
      found = static_cast<int>(i);
    }
  }
  return found;
}

class HelpViewer : public ServicesTest {};

// Three links on row 0 and one on row 2; the target topics tell them apart.
HelpBuilder four_links() {
  HelpBuilder b;
  b.topics.resize(6);
  b.topics[0].text = "one  two  three\r\n\r\n     four";
  b.topics[0].links = {link_to(1, 0, 0, 2), link_to(2, 0, 5, 7), link_to(3, 0, 10, 14), link_to(4, 2, 5, 8)};
  for (int n = 1; n <= 4; ++n) b.topics[static_cast<std::size_t>(n)].text = "page " + std::to_string(n);
  b.topics[5].text = "five";
  return b;
}

TEST_F(HelpViewer, NothingHappensWithTheDisplayOff) {
  four_links().write();
  App.DisplayOn = 0;
  feed::keys({});
  help_topic(0);   // would throw OutOfKeys if it waited
  EXPECT_EQ(open_files(), 0);
  EXPECT_TRUE(feed::shots().empty());
}

TEST_F(HelpViewer, MissingFileSaysSoTwice) {
  // Nor is there one in the program's data folder.
  Host.data_folder = [] { return "."; };
  feed::keys({kEnter, kEnter});
  help_topic(25);
  ASSERT_EQ(feed::shots().size(), 2u);
  EXPECT_EQ(probe::cells(feed::shots()[0], 14, 7, 27), "Could not open halvoran.hlp");
  EXPECT_EQ(probe::cells(feed::shots()[1], 14, 10, 21), "Cannot find help file");
  EXPECT_EQ(open_files(), 0);
  Host.data_folder = nullptr;
}

TEST_F(HelpViewer, PageShowsRowsColoursAndNoHiddenText) {
  HelpBuilder b;
  b.topics.resize(2);
  // CR moves down a row, LF back to the first column, "@" switches the
  // colour, "!...!" is hidden; the page ends at a zero byte.
  b.topics[0].text = std::string("ab@cd@e!secret!f\r\ng\nh@hint\rnext") + '\0' + "after";
  b.topics[0].links = {link_to(1, 3, 0, 3)};   // on the empty row below
  b.topics[1].text = "plain";   // starts in the text colour again
  b.write();
  Screen before = probe::screen();
  feed::keys({kEnter, kEsc});
  help_topic(0);
  const Screen& page = feed::shots()[0];
  EXPECT_EQ(page_cells(page, 0, 0, 8), "abcdef  ");
  EXPECT_EQ(page_cells(page, 1, 0, 6), "hhint ");   // the LF put h over g
  EXPECT_EQ(page_cells(page, 2, 0, 9), "     next");   // CR alone keeps the column
  EXPECT_EQ(cell_colour(page, 0, 1), App.TextColour);
  EXPECT_EQ(cell_colour(page, 0, 2), App.HintColour);
  EXPECT_EQ(cell_colour(page, 0, 4), App.TextColour);
  EXPECT_EQ(cell_colour(page, 1, 1), App.HintColour);
  EXPECT_EQ(cell_colour(page, 2, 5), App.HintColour);   // the switch carried over rows
  EXPECT_EQ(marked(page, b.topics[0].links), 0);

  const Screen& second = feed::shots()[1];
  EXPECT_EQ(page_cells(second, 0, 0, 8), "plain   ");
  EXPECT_EQ(page_cells(second, 1, 0, 6), "      ");   // the old page was cleared
  EXPECT_EQ(cell_colour(second, 0, 0), App.TextColour);
  // Esc puts the screen back and closes the file.
  EXPECT_EQ(probe::screen(), before);
  EXPECT_EQ(open_files(), 0);
  EXPECT_EQ(rf_current(), -1);
}

TEST_F(HelpViewer, UnclosedHiddenTextEndsThePage) {
  HelpBuilder b;
  b.topics.resize(1);
  b.topics[0].text = "shown!never\r\nnor this";
  b.write();
  feed::keys({kEsc});
  help_topic(0);
  EXPECT_EQ(page_cells(feed::shots()[0], 0, 0, 8), "shown   ");
  EXPECT_EQ(page_cells(feed::shots()[0], 1, 0, 8), "        ");
}

TEST(HelpLinkRules, DownAndUpMoveToTheNearestLinkOnTheNextRow) {
  // Row 0: three links; row 2: one; row 4: two.
  const HelpLink links[] = {link_to(0, 0, 0, 2), link_to(0, 0, 5, 7),  link_to(0, 0, 10, 14),
                            link_to(0, 2, 6, 8), link_to(0, 4, 0, 3), link_to(0, 4, 12, 13)};
  struct Case { int from, down, up; };
  const Case cases[] = {
      {0, 3, 5}, {1, 3, 5}, {2, 3, 5},   // Up from the first row wraps to the last link
      {3, 4, 1},   // below: columns 0 and 12 both 6 away, the first wins; above: column 5
      {4, 0, 3},   // Down past the last row wraps to link 0
      {5, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(help_link_down(links, 6, c.from), c.down);
    EXPECT_EQ(help_link_up(links, 6, c.from), c.up);
  }
  // The three-and-one page: Down from any of the three selects the one
  // below, Down from it wraps to link 0; from link 0 on a single row Down
  // goes to link 1.
  const HelpLink page[] = {link_to(0, 0, 0, 2), link_to(0, 0, 5, 7), link_to(0, 0, 10, 14), link_to(0, 2, 5, 8)};
  for (int s = 0; s < 3; ++s) EXPECT_EQ(help_link_down(page, 4, s), 3);
  EXPECT_EQ(help_link_down(page, 4, 3), 0);
  EXPECT_EQ(help_link_down(page, 3, 0), 1);
  EXPECT_EQ(help_link_down(page, 1, 0), 0);
  EXPECT_EQ(help_link_up(page, 3, 2), 1);   // last link itself: the one before it
  EXPECT_EQ(help_link_up(page, 1, 0), 0);
}

TEST_F(HelpViewer, KeysMoveTheMarkAndEnterFollowsIt) {
  HelpBuilder b = four_links();
  b.write();
  const std::vector<HelpLink>& links = b.topics[0].links;
  struct Case { std::vector<feed::Key> keys; int mark; const char* page; };
  const Case cases[] = {
      {{ext(Scan::Right)}, 1, "page 2"},
      {{ext(Scan::Left)}, 3, "page 4"},                       // Left on link 0: the last link
      {{ext(Scan::Left), ext(Scan::Right)}, 0, "page 1"},     // Right on the last: link 0
      {{feed::ch(' '), feed::ch(' ')}, 2, "page 3"},          // Space is Right
      {{ext(Scan::Right), ext(Scan::Down)}, 3, "page 4"},
      {{ext(Scan::Down), ext(Scan::Down)}, 0, "page 1"},
      {{ext(Scan::Up)}, 3, "page 4"},
      {{feed::ch('q'), ext(Scan::F5)}, 0, "page 1"},          // ignored, redrawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    std::vector<feed::Key> keys = c.keys;
    keys.push_back(kEnter);
    keys.push_back(kEsc);
    feed::keys(keys);
    help_topic(0);
    const auto& shots = feed::shots();
    ASSERT_EQ(shots.size(), keys.size());
    EXPECT_EQ(marked(shots[c.keys.size()], links), c.mark);
    EXPECT_EQ(page_cells(shots.back(), 0, 0, 6), c.page);
    EXPECT_EQ(marked(shots.back(), {link_to(0, 0, 0, 1)}), -1);   // the new page has no links
  }
}

TEST_F(HelpViewer, TargetsLeadToTopicTargetMinusTwoAndOutsideTheIndexAreRefused) {
  HelpBuilder b;
  b.topics.resize(26);
  b.topics[0].text = "start";
  b.topics[0].links = {HelpLink{0, 0, 2, 0, 27}, HelpLink{0, 1, 2, 1, 26 + kLinkTargetBias},
                       HelpLink{0, 2, 2, 2, 0}};
  b.topics[25].text = "general";
  b.write();
  feed::keys({ext(Scan::Right), kEnter, ext(Scan::Right), kEnter, ext(Scan::Right), kEnter, kEsc});
  help_topic(0);
  const auto& shots = feed::shots();
  // Topic 26 and topic -2 do not exist: Enter leaves the page as it is.
  EXPECT_EQ(shots[2], shots[1]);
  EXPECT_EQ(page_cells(shots[2], 0, 0, 5), "start");
  EXPECT_EQ(shots[4], shots[3]);
  EXPECT_EQ(page_cells(shots[6], 0, 0, 7), "general");   // target 27
  // A caller's topic outside the index shows nothing.
  feed::keys({});
  Screen before = probe::screen();
  help_topic(26);
  help_topic(-1);
  EXPECT_EQ(probe::screen(), before);
  EXPECT_EQ(open_files(), 0);
}

TEST_F(HelpViewer, PageWithoutLinksHasNoMarkAndIgnoresTheMoves) {
  HelpBuilder b;
  b.topics.resize(2);
  b.topics[0].text = "no links here";
  b.topics[1].text = "other";
  b.write();
  feed::keys({ext(Scan::Left), ext(Scan::Right), feed::ch(' '), ext(Scan::Down), ext(Scan::Up), kEnter, kEsc});
  help_topic(0);
  const auto& shots = feed::shots();
  for (const Screen& s : shots) EXPECT_EQ(s, shots[0]);
  // Nothing inverted inside the box: only 0 and the two text colours.
  for (int y = 29; y < 164; ++y)
    for (int x = 21; x < 292; ++x) {
      int p = shots[0][static_cast<std::size_t>(y * 320 + x)];
      ASSERT_TRUE(p == 0 || p == App.TextColour) << x << "," << y;
    }
}

TEST_F(HelpViewer, MarksAndTextOutsideTheBoxAreNotDrawn) {
  HelpBuilder b;
  b.topics.resize(1);
  std::string text = "x";
  for (int i = 0; i < 30; ++i) text += "\r\nrow far below, and a long long line past the box edge";
  b.topics[0].text = text;
  b.topics[0].links = {HelpLink{-40, -9, 3000, 3000, 2}, HelpLink{500, 500, 600, 600, 2}};
  b.write();
  Screen before = probe::screen();
  feed::keys({ext(Scan::Right), ext(Scan::Down), kEsc});
  help_topic(0);
  for (const Screen& s : feed::shots())
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        bool inside = x >= 20 && x <= 292 && y >= 28 && y <= 164;
        if (!inside) {
          ASSERT_EQ(s[static_cast<std::size_t>(y * 320 + x)], before[static_cast<std::size_t>(y * 320 + x)]);
        }
      }
  EXPECT_EQ(probe::screen(), before);
}

// A help file whose topic index cannot be read is refused like a missing
// one, with the vlr layer's reason on the console; the session goes on.
TEST_F(HelpViewer, UnreadableTopicIndexRefusesTheHelp) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* console;
  };
  // A header whose root is the block at 32: its length byte, sync byte,
  // next address and data length, then the data (zeros up to the length).
  auto with_root_block = [](std::vector<uint8_t> block) {
    std::vector<uint8_t> b(32, 0);
    b[8] = 32;
    block.resize(block[0] + 1u, 0);
    b.insert(b.end(), block.begin(), block.end());
    return b;
  };
  const Case cases[] = {
      {"empty file", {}, ""},
      {"header only", std::vector<uint8_t>(16, 0xFF), ""},
      {"block without its sync byte", with_root_block({20, 7, 0, 0, 0, 0, 10, 0}), "Sync byte error at 32"},
      {"index of 10 bytes", with_root_block({20, 253, 0, 0, 0, 0, 10, 0}),
       "Data length doesn't jive with vstr type."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream("halvoran.hlp", std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                          static_cast<std::streamsize>(c.bytes.size()));
    const Screen before = probe::screen();
    test_host::console().clear();
    feed::keys({kEnter});
    help_topic(0);   // the program goes on
    EXPECT_NE(test_host::console().find(c.console), std::string::npos) << test_host::console();
    ASSERT_EQ(feed::shots().size(), 1u);
    EXPECT_EQ(probe::cells(feed::shots()[0], 14, 10, 21), "Cannot find help file");
    EXPECT_EQ(probe::screen(), before);
    EXPECT_EQ(open_files(), 0);
  }
}

// The help file of the current folder, else the one in the program's own
// data folder (the demo folder beside it), else none.
TEST_F(HelpViewer, HelpFileIsLookedForHereFirstThenInTheProgramsDataFolder) {
  static std::string data;
  data = (std::filesystem::current_path() / "demo").string();
  std::filesystem::create_directory(data);
  Host.data_folder = [] { return data.c_str(); };
  HelpBuilder there;
  there.topics = {{"from the data folder", {}}};
  there.write((data + "/halvoran.hlp").c_str());
  feed::keys({kEsc});
  help_topic(0);
  ASSERT_EQ(feed::shots().size(), 1u);
  EXPECT_EQ(page_cells(feed::shots()[0], 0, 0, 20), "from the data folder");

  HelpBuilder here;
  here.topics = {{"from here", {}}};
  here.write();
  feed::keys({kEsc});
  help_topic(0);
  ASSERT_EQ(feed::shots().size(), 1u);
  EXPECT_EQ(page_cells(feed::shots()[0], 0, 0, 20), "from here           ");
  EXPECT_EQ(open_files(), 0);
  Host.data_folder = nullptr;
}

TEST_F(HelpViewer, AltZRunsTheShellAndComesBackToThePage) {
  four_links().write();
  setenv("COMSPEC", "/bin/true", 1);
  Screen before = probe::screen();
  feed::keys({ext(Scan::Right), ext(Scan::AltZ), kEnter, kEsc});
  help_topic(0);
  const auto& shots = feed::shots();
  EXPECT_NE(std::find(test_host::events().begin(), test_host::events().end(), "spawn /bin/true /c \\COMMAND"),
            test_host::events().end());
  // Back on the same page with the same link marked, then Enter follows it.
  EXPECT_EQ(page_cells(shots[2], 0, 0, 4), "one ");
  EXPECT_EQ(marked(shots[2], four_links().topics[0].links), 1);
  EXPECT_EQ(page_cells(shots[3], 0, 0, 6), "page 2");
  EXPECT_EQ(probe::screen(), before);
}

TEST(ContextHelp, CommandCodesHaveTheirTopics) {
  struct Case { int code, topic; };
  const Case cases[] = {{0, 25},   {'!', 11}, {'*', 14}, {'+', 45}, {'-', 46}, {'1', 12}, {'2', 12},
                        {'A', 4},  {'F', 32}, {'E', 31}, {'I', 33}, {'O', 36}, {'x', 22}, {'v', 24},
                        {'z', 43}, {'Z', 44}, {'q', -1}, {'a', -1}, {' ', -1}, {256, -1}};
  for (const Case& c : cases) EXPECT_EQ(context_topic(c.code), c.topic) << c.code;
}

}  // namespace

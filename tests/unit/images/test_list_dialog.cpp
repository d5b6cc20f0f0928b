// The list dialog: paging through a NameList with the cursor keys.
#include <gtest/gtest.h>

#include <vector>

#include "images/list_dialog.h"
#include "platform/heap.h"
#include "support/screen_text.h"
#include "support/system_state.h"

namespace {

enum Key { kDown, kUp, kPgDn, kPgUp, kHome, kEnd };

void push(const std::vector<Key>& keys) {
  static const int scans[] = {Scan::Down, Scan::Up, Scan::PgDn, Scan::PgUp, Scan::Home, Scan::End};
  for (Key k : keys) test_host::key(scans[k]);
}

// Names N01, N02, ... in the shared list.
void fill_names(int n) {
  clearlist(&Names);
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%02d", i);
    addname(name, &Names);
  }
}

// Line k of the inner box (1..9): its 12 name cells, and whether it is inverted.
std::string line_text(int k) { return screen_text::two_colour_cells(8 + k, 14, 12); }
bool line_inverted(int k) { return vid_get_pixel(200, 57 + 8 * k) != 0; }

struct View {
  std::string top;       // the name on line 1
  int inverted = 0;      // the highlighted line, 0 for none
  int highlighted_count = 0;
};

// Runs the dialog on the keys and looks at it while it waits for more.
View look(const std::vector<Key>& keys) {
  push(keys);
  int index = -1;
  try {
    filelist(&Names, &index);
    ADD_FAILURE() << "the dialog returned without Enter";
  } catch (const OutOfKeys&) {
  }
  View v;
  v.top = line_text(1);
  for (int k = 1; k <= 9; ++k)
    if (line_inverted(k)) {
      v.inverted = k;
      ++v.highlighted_count;
    }
  restore_all();
  return v;
}

// Runs the dialog on the keys and then Enter.
const char* pick(const std::vector<Key>& keys, int* index) {
  push(keys);
  test_host::type("\r");
  return filelist(&Names, index);
}

}  // namespace

TEST(ListDialog, PagesThroughTwentyAndSeventeenNames) {
  struct Case { int n; std::vector<Key> keys; const char* top; int line; int index; };
  const Case cases[] = {
      {20, {}, "N01", 1, 1},
      {20, {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown}, "N01", 9, 9},
      {20, {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown}, "N02", 9, 10},   // down past line 9
      {20, {kEnd}, "N12", 9, 20},
      {20, {kEnd, kPgUp}, "N12", 1, 12},
      {20, {kEnd, kPgUp, kPgUp}, "N03", 1, 3},
      {20, {kEnd, kPgUp, kPgUp, kPgUp}, "N01", 1, 1},
      {20, {kPgDn}, "N01", 9, 9},
      {20, {kPgDn, kPgDn}, "N10", 9, 18},
      {20, {kPgDn, kPgDn, kPgDn}, "N19", 2, 20},
      {20, {kEnd, kHome}, "N01", 1, 1},
      {20, {kEnd, kUp}, "N12", 8, 19},
      {20, {kPgDn, kPgDn, kUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp, kUp}, "N09", 1, 9},   // up past line 1
      {17, {kPgDn, kPgDn}, "N10", 8, 17},
      {17, {kEnd}, "N09", 9, 17},
      {17, {kEnd, kDown}, "N10", 8, 17},   // the last name stays selected, on line 8
      {17, {kEnd, kDown, kDown}, "N10", 8, 17},
      {5, {kPgDn}, "N01", 5, 5},
      {5, {kPgDn, kHome}, "N01", 1, 1},
      {5, {kDown, kDown, kDown, kDown, kDown, kDown}, "N01", 5, 5},
      {1, {kHome}, "N01", 1, 1},
      {1, {kDown, kPgDn, kEnd}, "N01", 1, 1},
  };
  for (const Case& c : cases) {
    system_state::reset(true);
    fill_names(c.n);
    std::string label = std::to_string(c.n) + " names, " + std::to_string(c.keys.size()) + " keys to line " +
                        std::to_string(c.line);
    View v = look(c.keys);
    EXPECT_EQ(v.top, std::string(c.top) + std::string(9, ' ')) << label;
    EXPECT_EQ(v.inverted, c.line) << label;
    EXPECT_EQ(v.highlighted_count, 1) << label;
    int index = 0;
    const char* name = pick(c.keys, &index);
    EXPECT_EQ(index, c.index) << label;
    ASSERT_NE(name, nullptr) << label;
    EXPECT_EQ(name, listentry(&Names, c.index)) << label;
  }
}

TEST(ListDialog, PageUpOnTheFirstLineAgreesWithTheHighlight) {
  // With nine names, End and Down scroll to names 2..9; PgUp twice must land
  // on a page whose first line really is the name returned.
  system_state::reset(true);
  fill_names(9);
  View v = look({kEnd, kDown, kPgUp, kPgUp});
  EXPECT_EQ(v.top, "N01         ");
  EXPECT_EQ(v.inverted, 1);
  int index = 0;
  EXPECT_STREQ(pick({kEnd, kDown, kPgUp, kPgUp}, &index), "N01");
  EXPECT_EQ(index, 1);
}

TEST(ListDialog, AnEmptyListSelectsNothing) {
  system_state::reset(true);
  clearlist(&Names);
  View v = look({kDown, kEnd, kPgDn, kPgUp, kHome, kUp});
  EXPECT_EQ(v.inverted, 0);
  EXPECT_EQ(v.top, std::string(12, ' '));
  int index = -1;
  EXPECT_EQ(pick({kDown, kEnd, kPgDn}, &index), nullptr);
  EXPECT_EQ(index, 0);
}

TEST(ListDialog, EscapePicksNothingAndGivesTheSelectedNumber) {
  system_state::reset(true);
  fill_names(20);
  push({kDown, kDown});
  test_host::type("\x1b");
  int index = 0;
  EXPECT_EQ(filelist(&Names, &index), nullptr);
  EXPECT_EQ(index, 3);
}

TEST(ListDialog, LeavesTheScreenAsItFoundIt) {
  system_state::reset(true);
  std::vector<uint8_t> plane(kPlaneBytes);
  for (int i = 0; i < kPlaneBytes; ++i) plane[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 7);
  showplane(App.LeftWindow, plane.data());
  std::vector<uint8_t> before(Video.memory, Video.memory + kScreenWidth * kScreenHeight);
  fill_names(12);
  push({kEnd, kPgUp, kDown});
  test_host::type("\r");
  int index = 0;
  filelist(&Names, &index);
  EXPECT_EQ(window_depth(), 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Video.memory));
}

// Without memory for its boxes the list is not shown and nothing is picked;
// "Not Enough Memory" waits for a key (in a box where one fits, else on the
// message row), as the callers clear the message row once the list returns.
TEST(ListDialog, WithoutMemoryForItsBoxesPicksNothingAndDrawsNothing) {
  for (long room : {0L, 14000L}) {   // neither box, or the outer one only
    system_state::reset(true);
    fill_names(12);
    std::vector<uint8_t> before(Video.memory, Video.memory + kScreenWidth * kScreenHeight);
    heap_set_limit(heap_in_use() + static_cast<std::size_t>(room) + 1);
    test_host::type(" ");
    int index = -1;
    EXPECT_EQ(filelist(&Names, &index), nullptr) << room;
    heap_set_limit(0);
    EXPECT_FALSE(kb_hit()) << "the message took its key";
    EXPECT_EQ(screen_text::two_colour_cells(23, 2, 17), "Not Enough Memory") << room;
    EXPECT_EQ(index, 0);
    EXPECT_EQ(window_depth(), 0);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + kScreenWidth * 168, Video.memory)) << room;
  }
}

TEST(ListDialog, NamesShowAsPlainTextInTwelveCharacters) {
  system_state::reset(true);
  clearlist(&Names);
  addname("A%sB%d.IM", &Names);
  addname("THIRTEEN.CHAR", &Names);
  addname("COINS-THRESH.IM", &Names);
  try {
    int index = 0;
    filelist(&Names, &index);
  } catch (const OutOfKeys&) {
  }
  EXPECT_EQ(line_text(1), "A%sB%d.IM   ");
  EXPECT_EQ(line_text(2), "THIRTEEN.CH~");   // longer names in their shown form (dos_names.h)
  EXPECT_EQ(line_text(3), "COINS-TH~.IM");
  EXPECT_EQ(screen_text::two_colour_cells(16, 28, 1), "\x18");   // the scroll hint between the boxes
  EXPECT_EQ(screen_text::two_colour_cells(17, 28, 1), "\x19");
  restore_all();
}

TEST(ListDialog, AltXLeavesTheProgram) {
  system_state::reset(true);
  fill_names(3);
  test_host::key(Scan::AltX);
  int index = 0;
  EXPECT_THROW(filelist(&Names, &index), ProgramExit);
}

// The level slider at both ends of its scale: every key that moves the
// level, one step short of 0 and 255, at them and back, with the bar and
// the value shown for the level it reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/line_input.h"
#include "unit/tui/key_feed.h"

using feed::ch;
using feed::ext;

namespace {

struct Presses { feed::Key key; int times; };

std::vector<feed::Key> keys_of(const std::vector<Presses>& presses) {
  std::vector<feed::Key> ks;
  for (const Presses& p : presses) ks.insert(ks.end(), static_cast<std::size_t>(p.times), p.key);
  ks.push_back(feed::kEnter);
  return ks;
}

// The bar's pixels in the slider window (screen x 18, y 183 at its top
// left corner): columns 0 to the level lit in rows 2 to 4, none after it
// up to where the "255" under the scale begins (column 262).
constexpr int kBeforeLabel = 262;
int bar_end(const std::vector<uint8_t>& shot) {
  int end = -1;
  for (int col = 0; col < kBeforeLabel; ++col) {
    bool lit = true;
    for (int row : {2, 3, 4}) lit = lit && shot[static_cast<std::size_t>((183 + row) * 320 + 18 + col)] == 63;
    if (lit) end = col;
    else break;
  }
  return end;
}
int lit_after(const std::vector<uint8_t>& shot, int from) {
  int n = 0;
  for (int col = from; col < kBeforeLabel; ++col)
    for (int row : {2, 3, 4}) n += shot[static_cast<std::size_t>((183 + row) * 320 + 18 + col)] != 0;
  return n;
}

// The slider from `start` with the keys, then Enter: it answers `level`,
// and the screen at Enter shows the value and the bar lit to column `bar`
// (-1: none), with the "255" under the scale's end untouched.
void expect_slider(const char* start, const std::vector<Presses>& keys, int level, int bar) {
  SCOPED_TRACE(std::string("from ") + start + ", " + std::to_string(keys.size()) + " kind(s) of key");
  probe::fresh_display(7);
  feed::keys(keys_of(keys));
  EXPECT_EQ(std::string(get_level("Level: ", start)), std::to_string(level));
  const std::vector<uint8_t>& shown = feed::shots().back();
  EXPECT_EQ(bar_end(shown), bar);
  EXPECT_EQ(lit_after(shown, bar + 1), 0) << "bar columns left lit past the level or the scale";
  EXPECT_EQ(probe::cells(shown, 24, 36, 3), "255") << "the end of the scale's label was drawn over";
  const std::string value = "Level: " + std::to_string(level);
  EXPECT_EQ(probe::cells(shown, 23, 2, static_cast<int>(value.size()) + 1), value + " ");
}

}  // namespace

TEST(SliderEdges, EveryKeyAtBothEndsAndBack) {
  const feed::Key right = ext(Scan::Right), left = ext(Scan::Left), home = ext(Scan::Home), end = ext(Scan::End);
  struct Case { const char* start; std::vector<Presses> keys; int level; };
  const Case cases[] = {
      {"254", {{right, 1}}, 255},
      {"255", {{right, 1}}, 255},
      {"0", {{right, 300}}, 255},
      {"0", {{right, 300}, {left, 300}}, 0},
      {"1", {{left, 1}}, 0},
      {"0", {{left, 1}}, 0},
      {"238", {{ch('6'), 1}}, 254},
      {"239", {{ch('6'), 1}}, 255},
      {"240", {{ch('6'), 1}}, 255},
      {"255", {{ch('6'), 1}}, 255},
      {"17", {{ch('4'), 1}}, 1},
      {"16", {{ch('4'), 1}}, 0},
      {"15", {{ch('4'), 1}}, 0},
      {"0", {{ch('4'), 1}}, 0},
      {"0", {{ch('6'), 20}}, 255},
      {"0", {{ch('6'), 20}, {ch('4'), 20}}, 0},
      {"254", {{end, 1}}, 255},
      {"255", {{end, 1}}, 255},
      {"0", {{end, 1}, {left, 1}}, 254},
      {"1", {{home, 1}}, 0},
      {"0", {{home, 1}}, 0},
      {"128", {{end, 1}, {home, 1}}, 0},
      {"128", {{home, 1}, {end, 1}}, 255},
      {"0", {{home, 1}, {right, 1}}, 1},
  };
  for (const Case& c : cases) expect_slider(c.start, c.keys, c.level, c.level);
}

// A default beyond the scale (a configuration's BINARY_THRESH = 300, say)
// is the level as written: Enter answers it, the keys move from it, and the
// bar is drawn on the scale only, never over the "255" beside it.
TEST(SliderEdges, ADefaultBeyondTheScaleIsKeptAndTheBarStaysOnIt) {
  const feed::Key right = ext(Scan::Right), left = ext(Scan::Left), home = ext(Scan::Home), end = ext(Scan::End);
  struct Case { const char* start; std::vector<Presses> keys; int level, bar; };
  const Case cases[] = {
      {"300", {}, 300, 255},
      {"300", {{right, 1}}, 300, 255},
      {"300", {{ch('6'), 1}}, 300, 255},
      {"300", {{left, 1}}, 299, 255},
      {"270", {{ch('4'), 1}}, 254, 254},
      {"260", {{ch('4'), 1}}, 244, 244},
      {"300", {{end, 1}}, 255, 255},
      {"300", {{home, 1}}, 0, 0},
      {"-5", {}, -5, -1},
      {"-5", {{right, 1}}, -4, -1},
      {"-5", {{left, 1}, {ch('4'), 1}}, -5, -1},
      {"-5", {{end, 1}}, 255, 255},
      {"-5", {{home, 1}}, 0, -1},
      {"999999999", {}, 999999999, 255},
      {"999999999", {{home, 1}}, 0, 0},
  };
  for (const Case& c : cases) expect_slider(c.start, c.keys, c.level, c.bar);
}

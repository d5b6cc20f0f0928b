// Memory that stays short for a whole session: the image's planes fit, no
// pop-up does. Round after round of menus, moves in the menu bar, lists,
// questions and help requests, each one refused, must each say exactly
// "Not Enough Memory" and leave the screen as it was, and the session must
// go on to its last key: a refused pop-up that kept its place on the stack
// would end it with "too many windows" after ten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/app_support.h"
#include "e2e/runner.h"

namespace {

// The planes of one image fit in this heap, the box of a pull-down, a list
// or a message does not.
constexpr const char* kShortHeap = "52000";
constexpr int kRounds = 12;   // a leak of one pop-up a round fills the stack of ten

struct Command {
  std::string what, keys;
};

// Each needs a pop-up. First a long run of moves in the menu bar, with no
// command between them that would close every pop-up: each refused
// pull-down must give its place on the stack back at once. Esc before the
// others closes what may wait for a key (a message whose box was refused
// still waits for its key; its text then stands on the message row) and
// is harmless at the menu bar.
std::vector<Command> refused_commands() {
  std::vector<Command> commands = {{"the Exec menu", "\"e\""}};
  for (int i = 1; i <= 12; ++i) commands.push_back({"Right to the next menu, " + std::to_string(i), "Right"});
  for (int i = 1; i <= 12; ++i) commands.push_back({"Left to the menu before, " + std::to_string(i), "Left"});
  const std::vector<Command> others = {
      {"Down in the shut menu", "Down"},
      {"Up in the shut menu", "Up"},
      {"the File menu", "Esc \"f\""},
      {"the Images menu", "Esc \"i\""},
      {"the Option menu", "Esc \"o\""},
      {"help", "Esc F1"},
      {"help on the menu item", "Esc S-F1"},
      {"the buffer list", "Esc A-B"},
      {"the list of images to load", "Esc F2 \"*.im\" Enter"},
      {"the list of Directory", "Esc \"d\" Enter"},
      {"a new buffer", "Esc \"+\""},
      {"loading into a new buffer", "Esc S-F2"},
      {"a copy into a new buffer", "Esc S-F5"},
  };
  commands.insert(commands.end(), others.begin(), others.end());
  return commands;
}

}  // namespace

TEST(MemoryShortage, EveryRefusedPopUpSaysSoAndTheSessionGoesOnToItsLastKey) {
  e2e::TempDir dir;
  app_e2e::vga_folder(dir, {"a.im", "b.im"});
  dir.copy_in(app_e2e::built_help());
  const std::string before = (dir.meta / "before.png").string();
  std::string keys = "@shot " + before + "\n";
  const std::vector<Command> refused = refused_commands();
  const int steps = static_cast<int>(refused.size());
  auto capture = [&dir](int round, int step, const char* ext) {
    return (dir.meta / ("r" + std::to_string(round) + "-" + std::to_string(step) + ext)).string();
  };
  for (int round = 0; round < kRounds; ++round)
    for (int step = 0; step < steps; ++step)
      keys += refused[static_cast<std::size_t>(step)].keys + " @shot " + capture(round, step, ".png") + " @text " +
              capture(round, step, ".txt") + "\n";
  e2e::Options o;
  o.runner_options = {"--heap-limit", kShortHeap};
  e2e::Run r = e2e::run(dir, keys, {"a.im"}, o);
  EXPECT_EQ(r.status, 3) << "the session did not last to its last key: " << r.err << r.out;
  EXPECT_EQ((r.err + r.out).find("too many windows"), std::string::npos) << r.err << r.out;
  EXPECT_EQ(app_e2e::name_field(r), "A.IM        ") << "the image is kept";

  const e2e::Image plain = e2e::read_png(before);
  ASSERT_GT(plain.width, 0) << plain.error;
  for (int round = 0; round < kRounds; ++round)
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE("round " + std::to_string(round + 1) + ": " + refused[static_cast<std::size_t>(step)].what);
      const std::vector<std::string> text = e2e::split_lines(e2e::read_file(capture(round, step, ".txt")));
      ASSERT_EQ(text.size(), 25u) << "no screen: the session ended here";
      EXPECT_EQ(text[22], " Not Enough Memory" + std::string(22, ' '));
      // Between the menu bar (whose highlight may move) and the bottom box
      // nothing was drawn.
      const e2e::Image shown = e2e::read_png(capture(round, step, ".png"));
      int differ = 0;
      for (int y = 20; y < 172; ++y)
        for (int x = 0; x < 320; ++x) differ += shown.pixel(x, y) == plain.pixel(x, y) ? 0 : 1;
      EXPECT_EQ(differ, 0) << "pixels changed under the menu bar";
    }
}

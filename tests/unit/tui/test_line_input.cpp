// The prompt and line editor: editing, the default, the field, Alt-X.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/line_input.h"
#include "tui/messages.h"
#include "tui/popups.h"
#include "unit/tui/key_feed.h"

using feed::ch;
using feed::ext;
using feed::kBackspace;
using feed::kEnter;
using feed::kEsc;

namespace {
// Gives one plain key per character and puts the keys of then behind them, so typed("ab",
// {kEnter}) is a, b, Enter.
std::vector<feed::Key> typed(const std::string& t, std::vector<feed::Key> then = {}) {
  std::vector<feed::Key> ks;
  feed::text(ks, t);
  ks.insert(ks.end(), then.begin(), then.end());
  return ks;
}
std::vector<feed::Key> join(std::vector<feed::Key> a, const std::vector<feed::Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
}  // namespace

TEST(Prompt, EditingCases) {
  struct Case { const char* name; const char* deflt; std::vector<feed::Key> keys; std::string answer; } cases[] = {
      {"enter keeps the default", "*.im", {kEnter}, "*.im"},
      {"typing replaces the default", "*.im", {ch('a'), kEnter}, "a"},
      {"an arrow erases the default", "*.im", {ext(Scan::Up), ch('b'), ch('c'), kEnter}, "bc"},
      {"arrows while editing are ignored", "", {ch('a'), ext(Scan::Left), ch('b'), kEnter}, "ab"},
      {"backspace at length 0 does nothing", "", {kBackspace, kBackspace, ch('c'), kEnter}, "c"},
      {"backspace removes the last character", "x", join(typed("ab"), {kBackspace, ch('c'), kEnter}), "ac"},
      {"backspace first erases the default", "xyz", {kBackspace, kEnter}, ""},
      {"esc first cancels", "*.im", {kEsc}, ""},
      {"esc while editing cancels", "*.im", typed("abc", {kEsc}), ""},
      {"esc after an arrow cancels", "*.im", {ext(Scan::Down), kEsc}, ""},
      {"a 36th character is dropped", "", typed(std::string(40, 'k'), {kEnter}), std::string(35, 'k')},
      {"backspace at 35 then typing", "", join(typed(std::string(35, 'k')), {kBackspace, ch('z'), kEnter}),
       std::string(34, 'k') + "z"},
  };
  // Each case gets a fresh display and its own script. A prompt that asks for more keys than the
  // case lists ends in OutOfKeys; one that stops early leaves keys in the script, which the empty
  // check catches.
  for (const Case& c : cases) {
    probe::fresh_display(7);
    feed::keys(c.keys);
    const char* answer = prompt("Enter Input Filename", c.deflt);
    EXPECT_EQ(std::string(answer), c.answer) << c.name;
    EXPECT_TRUE(feed::script().empty()) << c.name;
    // Both bottom rows are left blank.
    EXPECT_EQ(probe::cells(23, 2, 38), std::string(38, ' ')) << c.name;
    EXPECT_EQ(probe::cells(24, 2, 37), std::string(37, ' ')) << c.name;
  }
}

TEST(Prompt, EnterFirstAnswersTheDefaultItselfUnshownTyping) {
  probe::fresh_display(7);
  const char* deflt = "*.im";
  feed::keys({kEnter});
  // Both sides are const char*, so this compares addresses, not text: Enter as the first key must
  // hand back the caller's own pointer, not a copy of the default.
  EXPECT_EQ(prompt("Enter Input Filename", deflt), deflt);
  const std::vector<uint8_t>& s = feed::shots()[0];
  EXPECT_EQ(probe::cells(s, 23, 2, 20), "Enter Input Filename");
  EXPECT_EQ(probe::cells(s, 24, 2, 7), ">*.im_ ");
}

TEST(GetLine, ShowsTheFieldAndTheCursorWhileTyping) {
  probe::fresh_display(7);
  feed::keys(typed("ab", {kBackspace, kEnter}));
  get_line(std::string(40, 'd').c_str());
  const auto& shots = feed::shots();
  // A shot is taken at each wait, before its key is handed over, so shots[i] shows the line after
  // the first i keys. Two letters, Backspace and Enter make four.
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(probe::cells(shots[0], 24, 2, 36), ">" + std::string(33, 'd') + "_ ");   // default cut at 33
  EXPECT_EQ(probe::cells(shots[1], 24, 2, 4), ">a_ ");
  EXPECT_EQ(probe::cells(shots[2], 24, 2, 5), ">ab_ ");
  // After Backspace the cursor moves back one cell, and the second blank proves its old cell was
  // wiped.
  EXPECT_EQ(probe::cells(shots[3], 24, 2, 5), ">a_  ");

  probe::fresh_display(7);
  feed::keys(typed(std::string(35, 'k'), {kEnter}));
  get_line("");
  EXPECT_EQ(probe::cells(feed::shots()[0], 24, 2, 3), ">_ ");
  // The last shot is the wait for Enter, with all 35 characters in: ">" plus 35 plus one blank
  // fill the 37 cells compared.
  EXPECT_EQ(probe::cells(feed::shots().back(), 24, 2, 37), ">" + std::string(35, 'k') + " ");   // no cursor at 35
}

TEST(GetLine, AltXLeavesTheProgramAtAnyPoint) {
  for (bool first : {true, false}) {
    probe::fresh_display(7);
    // Alt-X is tried as the very first key, with the default still showing, and again after two
    // typed characters. Both arms must have the same type, hence the spelled-out vector.
    feed::keys(first ? std::vector<feed::Key>{ext(Scan::AltX)} : typed("ab", {ext(Scan::AltX)}));
    probe::Exit e = probe::exit_of([] { get_line("x"); });
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(Video.mode, kModeText);
  }
}

TEST(GetLevel, SliderKeys) {
  std::vector<feed::Key> right5(5, ext(Scan::Right));
  // Right and Left move by 1, the characters 6 and 4 by 16, and moves stop at 0 and 255: 100 - 16
  // + 16 + 16 = 116, 250 + 16 gives 255, 10 - 16 gives 0. An empty default counts as 0. Enter
  // without a move returns the default unchanged, even 400.
  struct Case { const char* deflt; std::vector<feed::Key> keys; std::string answer; } cases[] = {
      {"128", join(right5, {kEnter}), "133"},
      {"128", {ext(Scan::End), kEnter}, "255"},
      {"10", {ch('4'), kEnter}, "0"},
      {"100", {ch('4'), ch('6'), ch('6'), kEnter}, "116"},
      {"250", {ch('6'), kEnter}, "255"},
      {"0", {ext(Scan::Left), kEnter}, "0"},
      {"255", {ext(Scan::Right), ext(Scan::Left), kEnter}, "254"},
      {"77", {ext(Scan::Home), kEnter}, "0"},
      {"", {ext(Scan::Right), kEnter}, "1"},
      {"400", {kEnter}, "400"},
      {"128", {ch('x'), ext(Scan::Up), kEnter}, "128"},
      {"128", {ext(Scan::Right), kEsc}, ""},
  };
  for (const Case& c : cases) {
    probe::fresh_display(7);
    feed::keys(c.keys);
    EXPECT_EQ(std::string(get_level("Threshold: ", c.deflt)), c.answer) << c.deflt;
    EXPECT_EQ(Disp.wincount, 0) << c.deflt;   // the slider window is closed
    EXPECT_EQ(probe::cells(24, 2, 37), std::string(37, ' ')) << c.deflt;
  }
}

TEST(GetLevel, DrawsTheScaleBarAndValue) {
  probe::fresh_display(7);
  // Seven keys give seven shots: shots[0] is the untouched slider, shots[5] follows the five
  // Rights and shots[6] follows Home.
  feed::keys(join(std::vector<feed::Key>(5, ext(Scan::Right)), {ext(Scan::Home), kEnter}));
  get_level("Level: ", "128");
  const auto& shots = feed::shots();
  ASSERT_EQ(shots.size(), 7u);
  const std::vector<uint8_t>& first = shots[0];
  // The slider window's left edge is screen x 18, its top y 183.
  auto px = [](const std::vector<uint8_t>& s, int row, int col) { return s[(183 + row) * 320 + 18 + col]; };
  EXPECT_EQ(probe::cells(first, 23, 2, 10), "Level: 128");
  // A column inside the window equals a level, so the base line in row 7 covers columns 0 to 255
  // and must stop before 256.
  EXPECT_EQ(px(first, 7, 0), 63);
  EXPECT_EQ(px(first, 7, 255), 63);
  EXPECT_EQ(px(first, 7, 256), 0);
  EXPECT_EQ(px(first, 6, 16), 63);
  EXPECT_EQ(px(first, 6, 255), 63);
  EXPECT_EQ(px(first, 6, 17), 0);
  // The bar fills rows 2 to 4 up to and including the column of the value: at 128, column 128 is
  // set and 129 is not.
  for (int row : {2, 3, 4}) {
    EXPECT_EQ(px(first, row, 128), 63);
    EXPECT_EQ(px(first, row, 129), 0);
  }
  EXPECT_EQ(px(first, 5, 10), 0);
  const std::vector<uint8_t>& after5 = shots[5];
  // The trailing blanks check that nothing is left behind the number; after Home they also cover
  // the two digits lost going from 133 to 0.
  EXPECT_EQ(probe::cells(after5, 23, 2, 14), "Level: 133    ");
  EXPECT_EQ(px(after5, 3, 133), 63);
  EXPECT_EQ(px(after5, 3, 134), 0);
  const std::vector<uint8_t>& home = shots[6];
  EXPECT_EQ(px(home, 3, 0), 63);   // column 0 stays set
  // Going down must erase the old bar, which reached column 133.
  EXPECT_EQ(px(home, 3, 1), 0);
  EXPECT_EQ(probe::cells(home, 23, 2, 11), "Level: 0   ");
  // The label line stays for the caller to clear.
  EXPECT_EQ(probe::cells(23, 2, 8), "Level: 0");
}

TEST(ConsoleFallback, DialoguesUseTheConsoleWithoutADisplay) {
  probe::fresh_display(0);
  App.DisplayOn = 0;

  feed::keys({ch('k')});
  EXPECT_EQ(message_box("Cannot find %s", "file"), 'k');
  EXPECT_EQ(test_host::console(), "Cannot find file\nPress Any Key To Continue");

  test_host::console().clear();
  feed::keys({ch('y')});
  EXPECT_EQ(message_box2("Image Exists in Buffer", "Overwrite? [y/n/ESC]"), 'y');
  EXPECT_EQ(test_host::console(), "Image Exists in Buffer\nOverwrite? [y/n/ESC]\nPress Any Key To Continue");

  test_host::console().clear();
  feed::keys(typed("abc", {kEnter}));
  EXPECT_EQ(std::string(prompt("Enter Output Filename", "A.IM")), "abc");
  // Only the label and the default are compared, 21 + 2 + 4 = 27 characters; whatever the console
  // holds after them is left open.
  EXPECT_EQ(test_host::console().substr(0, 27), "Enter Output Filename: A.IM");

  feed::keys({kEnter});
  // Unlike on the display, Enter alone answers with an empty string here, not with the default.
  EXPECT_EQ(std::string(prompt("Enter Output Filename", "A.IM")), "");

  feed::keys(typed(std::string(40, 'q'), {kEnter}));
  // The limit of 35 characters holds on the console too: 40 are typed and the last 5 dropped.
  EXPECT_EQ(std::string(get_line("")), std::string(35, 'q'));

  feed::keys(typed("77", {kEnter}));
  // Without a display the level is typed as digits instead of being set with the slider.
  EXPECT_EQ(std::string(get_level("Threshold: ", "128")), "77");

  // With an empty script any wait would throw OutOfKeys, so title_screen and status_box must both
  // return without asking for a key.
  feed::keys({});
  EXPECT_EQ(title_screen(), 13);   // no key read
  status_box("Working");
  EXPECT_EQ(window_depth(), 0);

  feed::keys({ext(Scan::AltX)});
  probe::Exit e = probe::exit_of([] { message_box("Hello"); });
  EXPECT_EQ(e.code, 0);
}

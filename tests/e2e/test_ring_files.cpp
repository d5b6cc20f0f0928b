// End to end: loading through the input prompt and the list dialog, the
// buffer list, the Directory command, the result side and the work area
// editor, as a user sees them.
#include <gtest/gtest.h>

#include "e2e/runner.h"
#include "support/im_files.h"

namespace {

// The screen colour of a grey in the VGA64 mode: 64 grey levels.
e2e::Rgb vga_grey(int grey) {
  int v = (grey / 4 * 255 + 31) / 63;
  return {v, v, v};
}

struct RingFiles : ::testing::Test {
  void SetUp() override {
    dir.write("halvoran.cfg", e2e::kConfigVga64);
    dir.write("a.im", im_files::uniform(40));
    dir.write("b.im", im_files::uniform(200));
  }
  e2e::TempDir dir;
};

}  // namespace

TEST_F(RingFiles, InputPromptListsTheMatchesAndLoadsThePickedOne) {
  // Title box, the File pull-down, then F2 with the default pattern.
  e2e::Run open = e2e::run(dir, "Esc Esc F2 Enter Down");
  EXPECT_EQ(open.status, 3);
  EXPECT_TRUE(open.screen_has("A.IM")) << open.screen();
  EXPECT_TRUE(open.screen_has("B.IM")) << open.screen();

  e2e::Run r = e2e::run(dir, "Esc Esc F2 Enter Down Enter");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.line(19).find("SOURCE: B.IM"), std::string::npos) << r.screen();
  EXPECT_EQ(r.pixel(20, 60), vga_grey(200));
  EXPECT_FALSE(r.screen_has("A.IM")) << r.screen();   // the dialog is gone
}

TEST_F(RingFiles, AltBPicksABufferCountingFromTheCurrentOne) {
  // b.im is loaded last, so it is current and listed first.
  e2e::Run r = e2e::run(dir, "A-B Down Enter", {"a.im", "b.im"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.line(19).find("SOURCE: A.IM"), std::string::npos) << r.screen();
  EXPECT_EQ(r.pixel(20, 60), vga_grey(40));
}

TEST_F(RingFiles, DirectoryOffersThePickedNameAtTheNextPrompt) {
  e2e::Run r = e2e::run(dir, R"("fd" Enter Down Enter Esc F2)", {"a.im"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.line(22).find("Enter Input Filename"), std::string::npos) << r.screen();
  EXPECT_NE(r.line(23).find(">B.IM"), std::string::npos) << r.screen();
  EXPECT_EQ(r.pixel(20, 60), vga_grey(40));   // nothing was loaded
}

TEST_F(RingFiles, TabMovesTheResultMarker) {
  e2e::Run r = e2e::run(dir, "Tab", {"a.im"});
  EXPECT_EQ(r.line(20).rfind("Result ↑", 0), 0u) << r.screen();
  e2e::Run back = e2e::run(dir, "Tab Tab", {"a.im"});
  EXPECT_EQ(back.line(20).find("Result ↑"), 24u) << back.screen();
}

TEST_F(RingFiles, WorkAreaEditorShowsItsHelpAndEscapeLeavesNoTrace) {
  e2e::Run editing = e2e::run(dir, "A-W Up Up", {"a.im"});
  EXPECT_NE(editing.line(22).find("Arrow and Shift-Arrow keys resize"), std::string::npos) << editing.screen();
  EXPECT_NE(editing.line(23).find("Use Enter to accept, ESC to cancel"), std::string::npos);

  e2e::Run plain = e2e::run(dir, "", {"a.im"});
  e2e::Run cancelled = e2e::run(dir, R"(A-W Up Up Left "8" Esc)", {"a.im"});
  ASSERT_EQ(plain.shot.width, 320);
  ASSERT_EQ(cancelled.shot.width, 320);
  EXPECT_TRUE(plain.shot.rgb == cancelled.shot.rgb);
}

// The README's screenshot, docs/first-session.png, is what the program shows
// after the key script beside it: run in a fresh demo folder, the
// screen must match it pixel for pixel. When the screen changes on purpose,
// scripts/first-session-shot.sh makes the picture again.
#include <gtest/gtest.h>

#include "e2e/runner.h"
#include "support/sample_data.h"

namespace {

TEST(FirstSession, TheReadmeScreenshotIsWhatTheProgramShows) {
  e2e::TempDir dir;
  sample_data::copy_demo_folder(dir.path);
  const std::string docs = std::string(HALVORAN_SOURCE_DIR) + "/docs/";
  e2e::Run r = e2e::run(dir, e2e::read_file(docs + "first-session.keys"));
  EXPECT_EQ(r.status, 3) << r.err;   // the script ends at the menu bar
  EXPECT_TRUE(r.screen_has("SOURCE: COINS.IM")) << r.screen();
  e2e::Image committed = e2e::read_png(docs + "first-session.png");
  ASSERT_EQ(committed.width, r.shot.width) << committed.error;
  ASSERT_EQ(committed.height, r.shot.height);
  int differ = 0;
  for (int y = 0; y < committed.height; ++y)
    for (int x = 0; x < committed.width; ++x) differ += committed.pixel(x, y) == r.pixel(x, y) ? 0 : 1;
  EXPECT_EQ(differ, 0) << "docs/first-session.png is out of date: run scripts/first-session-shot.sh";
}

}  // namespace

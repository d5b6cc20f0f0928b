// Image files through the whole program: images named on the command line,
// saving with F3 and Shift-F3, loading with F2, and what the user sees when
// a file is refused or cannot be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/runner.h"
#include "support/im_files.h"

namespace {

// A whole image of one grey as the text the run folder reads back.
std::string im_bytes(uint8_t value, int records = 128) {
  im_files::Bytes f = im_files::uniform(value, records);
  return {f.begin(), f.end()};
}

// A pixel inside the left window (x 0..127, y 20..147).
e2e::Rgb left_pixel(const e2e::Run& r) { return r.pixel(64, 84); }
bool bright(e2e::Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool dark(e2e::Rgb c) { return c.r < 40 && c.g < 40 && c.b < 40; }

class ImFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("halvoran.cfg", e2e::kConfigVga64);
    dir.write("white.im", im_bytes(255));
    dir.write("black.im", im_bytes(0));
  }
  e2e::TempDir dir;
};

TEST_F(ImFiles, CommandLineImagesGoIntoBuffersAndTheLastIsShown) {
  e2e::Run r = e2e::run(dir, "A-X", {"white.im", "black.im"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.line(19).find("BLACK.IM"), std::string::npos) << r.screen();
  EXPECT_TRUE(dark(left_pixel(r))) << left_pixel(r);

  r = e2e::run(dir, "F4 A-X", {"white.im", "black.im"});   // the other buffer
  EXPECT_NE(r.line(19).find("WHITE.IM"), std::string::npos) << r.screen();
  EXPECT_TRUE(bright(left_pixel(r))) << left_pixel(r);
}

TEST_F(ImFiles, RefusedFileOnTheCommandLineIsReportedAndLeavesNoBuffer) {
  dir.write("half.im", im_bytes(255, 64));
  e2e::Run r = e2e::run(dir, "", {"half.im"});
  EXPECT_TRUE(r.screen_has("Error: Incompatible file")) << r.screen();
  r = e2e::run(dir, "Space A-X", {"half.im", "white.im"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.line(19).find("WHITE.IM"), std::string::npos) << r.screen();
}

TEST_F(ImFiles, F3SavesTheCurrentImageUnderTheTypedName) {
  e2e::Run r = e2e::run(dir, "F3 \"copy.im\" Enter A-X", {"white.im"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("copy.im"), im_bytes(255));

  // Saving over it asks first; n keeps the file.
  r = e2e::run(dir, "F3 \"copy.im\" Enter", {"black.im"});
  EXPECT_TRUE(r.screen_has("File exists, Overwrite?:(y/n/ESC)")) << r.screen();
  r = e2e::run(dir, "F3 \"copy.im\" Enter \"n\" A-X", {"black.im"});
  EXPECT_EQ(dir.read("copy.im"), im_bytes(255));
  r = e2e::run(dir, "F3 \"copy.im\" Enter \"y\" A-X", {"black.im"});
  EXPECT_EQ(dir.read("copy.im"), im_bytes(0));
}

TEST_F(ImFiles, ShiftF3SavesTheResultOrSaysThereIsNone) {
  e2e::Run r = e2e::run(dir, "S-F3", {"white.im"});
  EXPECT_TRUE(r.screen_has("No Image In Right Window")) << r.screen();
  r = e2e::run(dir, "F5 S-F3 \"right.im\" Enter A-X", {"white.im"});   // F5 copies left to right
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("right.im"), im_bytes(255));
}

TEST_F(ImFiles, FailedSaveShowsAMessageAndWritesNothing) {
  dir.write("plain", std::string("not a folder"));
  e2e::Run r = e2e::run(dir, "F3 \"plain\\\\x.im\" Enter", {"white.im"});
  EXPECT_TRUE(r.screen_has("Error Writing File")) << r.screen();
  EXPECT_EQ(dir.read("plain"), "not a folder");
}

TEST_F(ImFiles, F2LoadsANameTypedInAnyCase) {
  dir.write("lower.im", im_bytes(255));
  e2e::Run r = e2e::run(dir, "F2 \"LOWER.IM\" Enter", {"black.im"});
  // The buffer holds an image: the question comes first.
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(r.screen_has("Image Exists in Buffer")) << r.screen();
  r = e2e::run(dir, "F2 \"LOWER.IM\" Enter \"y\" A-X", {"black.im"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.line(19).find("LOWER.IM"), std::string::npos) << r.screen();
  EXPECT_TRUE(bright(left_pixel(r))) << left_pixel(r);
}

}  // namespace

namespace {

// A long loop of F3 saves over one file, ended by a signal at moments
// spread over its first tenth of a second, again and again: the file is
// always there, old or new, and no temporary is ever left beside it.
TEST_F(ImFiles, SavesEndedBySignalsLeaveNoTemporary) {
  std::string keys;
  for (int i = 0; i < 3000; ++i) keys += " F3 \"saved.im\" Enter \"y\"";
  dir.write("saves.keys", keys + " A-X");
  dir.write("saved.im", im_bytes(0));
  // One shell runs the trials: start, wait, signal, wait, and list what
  // the folder holds besides the files it always holds.
  std::string trials;
  for (int k = 0; k < 40; ++k) {
    for (const char* sig : {"TERM", "HUP"}) {
      trials += "'" + e2e::headless_binary() + "' --keys saves.keys -- white.im & sleep 0.0" + std::to_string(1 + k % 9) +
                "; kill -" + sig + " $! 2>/dev/null; wait $!; ls | grep -v -x -e halvoran.cfg -e white.im -e black.im "
                "-e saves.keys -e saved.im; ";
    }
  }
  e2e::Process p = e2e::run_process({"/bin/sh", "-c", trials + "true"}, dir.path, "", {}, 120);
  EXPECT_EQ(p.out, "");
  EXPECT_EQ(dir.read("saved.im").size(), im_bytes(0).size());
}

}  // namespace

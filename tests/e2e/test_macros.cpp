// Macros through the whole program with the display on: choosing and
// running a macro with F9 and F10, the command-line macro after its images,
// "Error at %s" on the screen, statements that draw, `run` and `exit`.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/runner.h"
#include "support/im_files.h"
#include "support/region_areas.h"
#include "support/sample_data.h"

namespace {

class Macros : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("halvoran.cfg", e2e::kConfigVga64);
    dir.copy_in(sample_data::image("shapes.im"));
  }
  e2e::TempDir dir;
  std::string text_of(const std::string& name) const { return dir.read(name); }
};

TEST_F(Macros, F9ChoosesAndF10RunsTheMacro) {
  dir.write("hello.scr", "message \"Hello from a macro\"\n");
  e2e::Run r = e2e::run(dir, "Enter F9 \"hello.scr\" Enter F10 @text box.txt Esc A-X");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(text_of("box.txt").find("Hello from a macro"), std::string::npos) << text_of("box.txt");
}

TEST_F(Macros, F10WithoutAChosenMacroSaysSo) {
  e2e::Run r = e2e::run(dir, "Enter F10 @text box.txt Esc A-X");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(text_of("box.txt").find("No macro file"), std::string::npos) << text_of("box.txt");
}

TEST_F(Macros, RejectedStatementIsShownAndTheMacroGoesOn) {
  dir.write("bad.scr", "bogus\nmessage \"after\"\n");
  e2e::Run r = e2e::run(dir, "@text e1.txt Esc @text e2.txt Esc A-X", {"bad.scr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(text_of("e1.txt").find("Error at message"), std::string::npos) << text_of("e1.txt");
  EXPECT_NE(text_of("e2.txt").find("after"), std::string::npos) << text_of("e2.txt");
}

TEST_F(Macros, CommandLineMacroRunsAfterItsImagesAndMeasuresThem) {
  dir.write("measure.scr",
            "contour at 100\n"
            "find regions where ( area > 500 )\n"
            "open file out.txt\n"
            "write region id \" \" area \" \" perimeter \"\\n\"\n"
            "close file\n"
            "exit\n");
  e2e::Run r = e2e::run(dir, "", {"shapes.im", "measure.scr"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(r.logged("exit 0"));
  // The square frame, the disk, the frame's hole, the triangle, the ring:
  // their areas from a flood fill of the image. The perimeters are the
  // contour trace's step counts. The rectangles' have a closed form: the
  // frame's 48 x 42 outline traced 8-connected takes 2 x 47 + 2 x 41 steps,
  // the 28 x 22 hole's traced 4-connected as many plus the closing step.
  // The round and slanted ones were read from the program when this test
  // was written; the contour rows of shapes.im in the golden table hold the
  // same analysis.
  const std::map<int, int> perimeters = {
      {3, 2 * 47 + 2 * 41}, {4, 116}, {5, 2 * 27 + 2 * 21 + 1}, {12, 154}, {13, 124}};
  std::string want;
  for (auto [label, area] : region_areas::of(im_files::plane_of(sample_data::image("shapes.im")), 100))
    if (area > 500)
      want += std::to_string(label) + " " + std::to_string(area) + " " + std::to_string(perimeters.at(label)) + "\r\n";
  EXPECT_EQ(text_of("out.txt"), want);
  // The contour picture is in the right window: labels on white.
  EXPECT_EQ(r.pixel(192 + 5, 20 + 5), (e2e::Rgb{255, 255, 255}));
}

// After `find lines` into the right window the result is there to copy:
// both copies take the ResultImage, and Shift-F3 has an image to save.
TEST_F(Macros, FindLinesLeavesAResultToCopy) {
  const std::string original = dir.read("shapes.im");
  for (const char* copy : {"copy right to left", "copy right to new left"}) {
    SCOPED_TRACE(copy);
    dir.write("lines.scr", std::string("find lines\n") + copy + "\nwrite image out.im\nexit\n");
    e2e::Run r = e2e::run(dir, "", {"shapes.im", "lines.scr"});
    EXPECT_EQ(r.status, 0) << r.screen();
    EXPECT_FALSE(r.screen_has("No Image")) << r.screen();
    ASSERT_TRUE(std::filesystem::exists(dir.file("out.im")));
    EXPECT_NE(dir.read("out.im"), original) << "the unchanged image was written";
    std::filesystem::remove(dir.file("out.im"));
  }
  dir.write("lines.scr", "find lines\n");
  e2e::Run saved = e2e::run(dir, "S-F3 \"right.im\" Enter A-X", {"shapes.im", "lines.scr"});
  EXPECT_EQ(saved.status, 0) << saved.screen();
  EXPECT_TRUE(std::filesystem::exists(dir.file("right.im"))) << saved.screen();
}

TEST_F(Macros, UpperCaseScrIsAnImageName) {
  dir.write("RUN.SCR", "exit\n");
  e2e::Run r = e2e::run(dir, "@text t.txt Esc A-X", {"shapes.im", "RUN.SCR"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(text_of("t.txt").find("exit"), std::string::npos);
  EXPECT_TRUE(r.logged("exit 0"));
}

TEST_F(Macros, RecognitionShowsTheNamesOfMatchingRecords) {
  // Area and holes: the disk's area within 50 of its flood-filled 1204
  // (region 4 above) with its two holes, and the three painted 4 x 4 squares.
  dir.write("shapes.db", "2 2\n1 4\n1204 50 2 0 Disk\n16 2 0 0 Speck\n");
  dir.write("rec.scr", "contour at 100\nopen database shapes.db\nrecognize all\nexit\n");
  e2e::Run r = e2e::run(dir, "@text n1.txt Esc @text n2.txt Esc @text n3.txt Esc @text n4.txt Esc",
                        {"shapes.im", "rec.scr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(text_of("n1.txt").find("Disk"), std::string::npos) << text_of("n1.txt");
  for (const char* n : {"n2.txt", "n3.txt", "n4.txt"})
    EXPECT_NE(text_of(n).find("Speck"), std::string::npos) << n << "\n" << text_of(n);
}

TEST_F(Macros, RunReplacesTheProgram) {
  dir.write("run.scr", "run /bin/sh -c true\nmessage \"not reached\"\n");
  e2e::Run r = e2e::run(dir, "", {"run.scr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.logged("exec /bin/sh -c true")) << r.log.size();
}

TEST_F(Macros, RunOfAMissingProgramIsRejected) {
  dir.write("run.scr", "run halvoran-missing-program x y\nmessage \"next\"\n");
  e2e::Run r = e2e::run(dir, "@text e1.txt Esc @text e2.txt Esc A-X", {"run.scr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(text_of("e1.txt").find("Error at message"), std::string::npos) << text_of("e1.txt");
  EXPECT_NE(text_of("e2.txt").find("next"), std::string::npos) << text_of("e2.txt");
}

TEST_F(Macros, SampleEdgeDemoDrawsLinesIntoANewBuffer) {
  dir.copy_in(sample_data::image("lines.im"));
  dir.copy_in(sample_data::macro("edges.scr"));
  e2e::Run r = e2e::run(dir, "Esc Esc Esc Esc A-X", {"edges.scr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.line(19).find("NONAME.IM"), std::string::npos) << r.screen();
}

}  // namespace

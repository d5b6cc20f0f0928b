// Macros through the whole program with the display on: choosing and
// running a macro with F9 and F10, the command-line macro after its images,
// "Error at %s" on the screen, statements that draw, `run` and `exit`.
#include <sys/stat.h>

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

// `find lines` draws into the right window but, unlike the Burns item,
// leaves no valid result: the copies and Shift-F3 find no image there, and
// a printed page shows the right window as the screen does (only a valid
// result is printed as its negative).
TEST_F(Macros, FindLinesLeavesNoResultToCopySaveOrPrint) {
  struct Case { const char* then; const char* keys; const char* message; };
  for (Case c : {Case{"copy right to new left\n", "", "No Image In Right Window"},
                 Case{"copy right to left\n", "", "No Image to Copy from"},
                 Case{"", "S-F3", "No Image In Right Window"}}) {
    SCOPED_TRACE(std::string(c.then) + c.keys);
    dir.write("lines.scr", std::string("find lines\n") + c.then);
    e2e::Run r = e2e::run(dir, c.keys, {"shapes.im", "lines.scr"});
    EXPECT_TRUE(r.screen_has(c.message)) << r.screen();
  }
  dir.write("lines.scr", "find lines\nprint screen\n");
  e2e::Run printed = e2e::run(dir, "", {"shapes.im", "lines.scr"});
  ASSERT_TRUE(printed.logged("print lpt1-0001.png")) << printed.screen();
  e2e::Image page = e2e::read_png(dir.file("lpt1-0001.png"));
  ASSERT_EQ(page.width, 320);
  int lit = 0;
  for (int y = 20; y < 148; ++y)
    for (int x = 192; x < 320; ++x) {
      ASSERT_EQ(page.pixel(x, y), printed.pixel(x, y)) << x << "," << y;
      lit += printed.pixel(x, y) != e2e::Rgb{0, 0, 0};
    }
  EXPECT_GT(lit, 0) << "no line was drawn";
}

// A macro named on the command line that is a FIFO or a link to a device
// is refused at once (--each checks its macro before the first image).
TEST_F(Macros, AMacroThatIsNoOrdinaryFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(dir.file("fifo.scr").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.file("zero.scr"));
  e2e::Options quick;
  quick.timeout_s = 20;
  for (const char* name : {"fifo.scr", "zero.scr"}) {
    e2e::Run r = e2e::run(dir, "", {"shapes.im", name}, quick);
    EXPECT_FALSE(r.timed_out) << name;
    EXPECT_TRUE(r.screen_has("No macro file")) << name << "\n" << r.screen();
  }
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

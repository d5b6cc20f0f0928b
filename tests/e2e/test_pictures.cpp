// Ordinary pictures in the workbench itself: Load Image takes PNG, JPEG,
// TIFF, BMP, GIF and PGM/PPM files as `halvoran-im import` makes them (the
// same pixels, the buffer named NAME.IM), and saving under a .png name
// writes a grey PNG through the same safe write as a .im file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/runner.h"
#include "support/sample_data.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSeeds = fs::path(HALVORAN_SOURCE_DIR) / "fuzz/corpus/fuzz_import";

e2e::Process import(const e2e::TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {std::string(HALVORAN_BIN_DIR) + "/halvoran-im", "import"};
  argv.insert(argv.end(), args.begin(), args.end());
  return e2e::run_process(argv, dir.path);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("halvoran.cfg", e2e::kConfigVga64);
    dir.copy_in(sample_data::image("coins.im"));
  }
  e2e::TempDir dir;
};

TEST_F(Pictures, LoadImageTakesEachFormatAsImportMakesIt) {
  // 90 x 37 (odd, wider than high): fitting puts black bars above and below.
  std::string wide = "P5\n90 37\n255\n";
  for (int i = 0; i < 90 * 37; ++i) wide += static_cast<char>((i % 90) * 2 + (i / 90));
  dir.write("wide.pgm", wide);
  const char* pictures[] = {"rgb8.png",  "rgba8.png", "grey16.png", "palette.png", "grey.jpg",
                            "red.jpg",   "ramp.jpg",  "grey16.tif",  "rgb16.tif",
                            "rgb.bmp",   "rgb.gif",   "p6-16.ppm",  "p2.pgm",      "wide.pgm"};
  dir.copy_in(kSeeds / "ramp-progressive.jpg", "ramp.jpg");
  for (const std::string picture : pictures) {
    SCOPED_TRACE(picture);
    if (!dir.exists(picture)) dir.copy_in(kSeeds / picture);
    const std::string before = dir.read(picture);
    ASSERT_EQ(import(dir, {"--force", picture, "ref.im"}).status, 0);
    // F3 offers the buffer's name, the picture's with .im: Enter saves there.
    e2e::Run r = e2e::run(dir, "F2 \"" + picture + "\" Enter \"y\" F3 Enter A-X", {"coins.im"});
    EXPECT_EQ(r.status, 0) << r.screen();
    const std::string im_name = upper(fs::path(picture).stem().string()) + ".IM";
    EXPECT_NE(r.line(19).find("SOURCE: " + im_name), std::string::npos) << r.screen();
    EXPECT_TRUE(dir.read(im_name) == dir.read("ref.im")) << "not the pixels import gives";
    EXPECT_EQ(dir.read(picture), before);
    fs::remove(dir.file(im_name));
  }
  // The command line and `read image` load pictures the same way.
  dir.copy_in(kSeeds / "grey.jpg");
  ASSERT_EQ(import(dir, {"--force", "grey.jpg", "ref.im"}).status, 0);
  e2e::Run r = e2e::run(dir, "F3 \"cmd.im\" Enter A-X", {"grey.jpg"});
  EXPECT_EQ(dir.read("cmd.im"), dir.read("ref.im"));
  dir.write("s.scr", std::string("read image grey.jpg\nwrite image macro.im\n"));
  r = e2e::run(dir, "\"y\" A-X", {"coins.im", "s.scr"});
  EXPECT_EQ(dir.read("macro.im"), dir.read("ref.im"));
}

TEST_F(Pictures, WhatIsNeitherImNorAPictureStaysIncompatible) {
  const std::string png = e2e::read_file(kSeeds / "rgb8.png");
  dir.write("notes.txt", std::string("just some words\n"));
  dir.write("cut.png", png.substr(0, png.size() - 20));
  dir.write("head.bmp", e2e::read_file(kSeeds / "rgb.bmp").substr(0, 30));
  for (const char* name : {"notes.txt", "cut.png", "head.bmp"}) {
    SCOPED_TRACE(name);
    e2e::Run r = e2e::run(dir, "F2 \"" + std::string(name) + "\" Enter \"y\"", {"coins.im"});
    EXPECT_TRUE(r.screen_has("Error: Incompatible file")) << r.screen();
  }
}

// The grey PNG of a plane, read back: 8-bit grey, 128 x 128.
std::vector<uint8_t> png_plane(const e2e::TempDir& dir, const std::string& name) {
  const std::string file = dir.read(name);
  EXPECT_GT(file.size(), 26u) << name;
  if (file.size() <= 26) return {};
  EXPECT_EQ(static_cast<int>(file[24]), 8) << "bit depth";
  EXPECT_EQ(static_cast<int>(file[25]), 0) << "colour type grey";
  e2e::Image png = e2e::read_png(dir.file(name));
  EXPECT_EQ(png.width, 128);
  EXPECT_EQ(png.height, 128);
  std::vector<uint8_t> plane;
  for (int i = 0; i < png.width * png.height; ++i) plane.push_back(static_cast<uint8_t>(png.pixel(i % 128, i / 128).r));
  return plane;
}

std::vector<uint8_t> im_plane(const std::string& im) { return {im.begin() + 128, im.end()}; }

TEST_F(Pictures, APngNameSavesTheImageAsGreyPng) {
  dir.write("s.scr", std::string("threshold at 100\nwrite result t.png\nwrite result t.im\nwrite image i.png\n"));
  e2e::Run r = e2e::run(dir, "F5 S-F3 \"right.png\" Enter F3 \"LEFT.PNG\" Enter A-X", {"coins.im", "s.scr"});
  EXPECT_EQ(r.status, 0) << r.screen();
  const std::vector<uint8_t> coins = im_plane(dir.read("coins.im"));
  EXPECT_EQ(png_plane(dir, "right.png"), coins);   // F5 made the result the image itself
  EXPECT_EQ(png_plane(dir, "LEFT.PNG"), coins);
  EXPECT_EQ(png_plane(dir, "t.png"), im_plane(dir.read("t.im")));
  EXPECT_EQ(png_plane(dir, "i.png"), coins);
  EXPECT_NE(im_plane(dir.read("t.im")), coins);
  // Other names stay .im files; saving over a PNG asks first.
  r = e2e::run(dir, "F3 \"x.png.im\" Enter F3 \"LEFT.PNG\" Enter", {"coins.im"});
  EXPECT_EQ(dir.read("x.png.im"), dir.read("coins.im"));
  EXPECT_TRUE(r.screen_has("File exists, Overwrite?:(y/n/ESC)")) << r.screen();
}

// Disk writes of a run, as the runner counts them.
long writes_of(const e2e::TempDir& dir, const std::string& keys) {
  e2e::Options counting;
  counting.runner_options = {"--counts", (dir.meta / "counts").string()};
  e2e::Run r = e2e::run(dir, keys, {"coins.im"}, counting);
  EXPECT_EQ(r.status, 0) << r.screen();
  std::istringstream counts(e2e::read_file(dir.meta / "counts"));
  std::string word;
  long allocations = 0, writes = 0;
  counts >> word >> allocations >> word >> writes;
  return writes;
}

TEST_F(Pictures, APngSaveSurvivesEveryFailedWrite) {
  const std::string earlier = "an earlier out.png";
  const std::string end = " @text " + (dir.meta / "end.txt").string() + " Esc A-X";
  const std::string keys = "F5 S-F3 \"out.png\" Enter \"y\"" + end;
  // The writes of the save come first; the captures at the end follow.
  const long others = writes_of(dir, "F5" + end);
  dir.write("out.png", earlier);
  const long png_writes = writes_of(dir, keys) - others;
  ASSERT_EQ(png_plane(dir, "out.png"), im_plane(dir.read("coins.im")));
  ASSERT_GE(png_writes, 1);   // the file is made in memory and written whole
  for (long n = 1; n <= png_writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    dir.write("out.png", earlier);
    e2e::Options failing;
    failing.runner_options = {"--fail-write", std::to_string(n)};
    e2e::Run r = e2e::run(dir, keys, {"coins.im"}, failing);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(dir.read("out.png") == earlier) << "out.png not as it was";
    EXPECT_NE(e2e::read_file(dir.meta / "end.txt").find("Error Writing File"), std::string::npos);
    std::vector<std::string> left;
    for (const fs::path& f : fs::directory_iterator(dir.path)) left.push_back(f.filename().string());
    EXPECT_EQ(left.size(), 3u) << "a file left behind";
  }
}

}  // namespace

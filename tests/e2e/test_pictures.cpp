// Ordinary pictures in the workbench itself: Load Image takes PNG, JPEG,
// TIFF, BMP, GIF and PGM/PPM files as `halvoran-im import` makes them (the
// same pixels, the buffer named NAME.IM), saving under a picture's name
// writes that format through the same safe write as a .im file, and the
// libraries for all this are loaded only when a picture is read or written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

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

// A picture beyond the size bound and one that needs more memory than the
// run may have are each named for what they are, not as a file the
// workbench cannot take; the buffer stays empty.
TEST_F(Pictures, TooLargeAndTooLittleMemoryAreToldAsSuch) {
  dir.write("more.pgm", std::string("P5\n4097 4096\n255\n"));
  e2e::Run r = e2e::run(dir, "F2 \"more.pgm\" Enter \"y\"", {"coins.im"});
  EXPECT_TRUE(r.screen_has("too large: 4097 x 4096")) << r.screen();
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit allows";
#endif
  // 4096 x 4096 is within the bound, but decoding it takes more than 60 MB.
  dir.write("most.pgm", "P5\n4096 4096\n255\n" + std::string(4096u * 4096u, '\0'));
  const fs::path limited = dir.meta / "limited.sh";
  std::ofstream(limited) << "ulimit -v 60000\nexec " << e2e::headless_binary() << " \"$@\"\n";
  e2e::Options options;
  options.binary = "/bin/sh";
  options.runner_options = {limited.string()};
  r = e2e::run(dir, "F2 \"most.pgm\" Enter \"y\" @text " + (dir.meta / "at.txt").string() + " A-X", {"coins.im"},
               options);
  const std::string shown = e2e::read_file(dir.meta / "at.txt");
  EXPECT_NE(shown.find("Not Enough Memory"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Incompatible"), std::string::npos) << shown;
}

// A 128 x 128 grey plane read back from a JPEG by libjpeg.
std::vector<uint8_t> jpeg_plane(const std::string& file, int& quality_dc) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
  std::vector<uint8_t> plane;
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && cinfo.num_components == 1 && cinfo.image_width == 128 &&
      cinfo.image_height == 128) {
    quality_dc = cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[0] : -1;
    jpeg_start_decompress(&cinfo);
    plane.resize(128 * 128);
    while (cinfo.output_scanline < 128) {
      JSAMPROW row = plane.data() + cinfo.output_scanline * 128;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  return plane;
}

// The same from a TIFF by libtiff: 8-bit, one sample, black is zero.
std::vector<uint8_t> tiff_plane(const fs::path& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  std::vector<uint8_t> plane;
  if (!tif) return plane;
  uint32_t w = 0, h = 0;
  uint16_t bits = 0, samples = 0, photometric = 99;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  if (w == 128 && h == 128 && bits == 8 && samples == 1 && photometric == PHOTOMETRIC_MINISBLACK) {
    plane.resize(128 * 128);
    for (uint32_t y = 0; y < 128; ++y) TIFFReadScanline(tif, plane.data() + y * 128, y, 0);
  }
  TIFFClose(tif);
  return plane;
}

uint32_t le(const std::string& f, std::size_t at, int bytes) {
  uint32_t v = 0;
  for (int b = bytes - 1; b >= 0; --b) v = v << 8 | static_cast<uint8_t>(f[at + b]);
  return v;
}

// The same from a BMP, parsed: 8 bits a pixel, a grey palette, rows
// bottom up from the offset the header gives.
std::vector<uint8_t> bmp_plane(const std::string& f) {
  if (f.size() < 54 || f.compare(0, 2, "BM") != 0 || le(f, 2, 4) != f.size() || le(f, 18, 4) != 128 ||
      le(f, 22, 4) != 128 || le(f, 28, 2) != 8 || le(f, 30, 4) != 0)
    return {};
  for (uint32_t i = 0; i < 256; ++i)
    if (le(f, 54 + 4 * i, 3) != (i | i << 8 | i << 16)) return {};
  const std::size_t offset = le(f, 10, 4);
  if (offset + 128 * 128 != f.size()) return {};
  std::vector<uint8_t> plane;
  for (int y = 127; y >= 0; --y) plane.insert(plane.end(), f.begin() + offset + y * 128, f.begin() + offset + y * 128 + 128);
  return plane;
}

std::vector<uint8_t> pgm_plane(const std::string& f) {
  const std::string head = "P5\n128 128\n255\n";
  if (f.size() != head.size() + 128 * 128 || f.compare(0, head.size(), head) != 0) return {};
  return {f.begin() + head.size(), f.end()};
}

// Each picture name writes its format (8-bit grey, 128 x 128) by every way
// of saving; the lossless ones give the plane back byte for byte, JPEG
// within its loss and at quality 90.
TEST_F(Pictures, PictureNamesSaveTheirFormats) {
  dir.write("s.scr", std::string("threshold at 100\nwrite result out.tif\nwrite result t.im\nwrite image i.bmp\n"));
  e2e::Run r = e2e::run(dir,
                        "F5 S-F3 \"result.jpg\" Enter F3 \"a.JPEG\" Enter F3 \"b.tiff\" Enter F3 \"c.pgm\" Enter "
                        "F3 \"D.BMP\" Enter A-X",
                        {"coins.im", "s.scr"});
  EXPECT_EQ(r.status, 0) << r.screen();
  const std::vector<uint8_t> coins = im_plane(dir.read("coins.im")), thresholded = im_plane(dir.read("t.im"));
  ASSERT_NE(coins, thresholded);
  EXPECT_EQ(tiff_plane(dir.file("out.tif")), thresholded);
  EXPECT_EQ(tiff_plane(dir.file("b.tiff")), coins);
  EXPECT_EQ(bmp_plane(dir.read("i.bmp")), coins);
  EXPECT_EQ(bmp_plane(dir.read("D.BMP")), coins);
  EXPECT_EQ(pgm_plane(dir.read("c.pgm")), coins);
  // libjpeg's luminance table starts at 16, which quality 90 scales to 3.
  for (const char* name : {"result.jpg", "a.JPEG"}) {
    SCOPED_TRACE(name);
    int dc = 0;
    const std::vector<uint8_t> back = jpeg_plane(dir.read(name), dc);
    ASSERT_EQ(back.size(), coins.size());
    EXPECT_EQ(dc, 3);
    long total = 0;
    for (std::size_t i = 0; i < back.size(); ++i) total += std::abs(back[i] - coins[i]);
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(back.size()), 3.0);
  }
}

// The libraries the picture formats bring, and the module that holds them,
// as the dynamic loader reports what it starts (LD_DEBUG=libs).
std::vector<std::string> picture_libraries_loaded(const e2e::TempDir& dir, const std::string& keys,
                                                  const std::string& image) {
  std::ofstream(dir.meta / "keys.txt") << keys;
  e2e::Process p = e2e::run_process({e2e::headless_binary(), "--keys", (dir.meta / "keys.txt").string(), "--", image},
                                    dir.path, "", {"LD_DEBUG=libs"});
  std::string started;
  for (const std::string& line : e2e::split_lines(p.err))
    if (line.find("calling init: ") != std::string::npos) started += line + "\n";
  EXPECT_NE(started.find("libc.so"), std::string::npos) << "no loader report: " << p.err.substr(0, 300);
  std::vector<std::string> found;
  for (const char* library : {"halvoran-codecs.so", "libpng", "libjpeg", "libtiff", "libstb", "libz.", "libwebp"})
    if (started.find(library) != std::string::npos) found.push_back(library);
  return found;
}

TEST_F(Pictures, PictureLibrariesAreLoadedOnlyWhenAPictureIsRead) {
  EXPECT_EQ(picture_libraries_loaded(dir, "F3 \"copy.im\" Enter A-X", "coins.im"), std::vector<std::string>{});
  EXPECT_EQ(dir.read("copy.im"), dir.read("coins.im"));
  dir.copy_in(kSeeds / "rgb8.png");
  const std::vector<std::string> with_png = picture_libraries_loaded(dir, "A-X", "rgb8.png");
  EXPECT_NE(std::find(with_png.begin(), with_png.end(), "halvoran-codecs.so"), with_png.end());
  EXPECT_NE(std::find(with_png.begin(), with_png.end(), "libpng"), with_png.end());
}

// Without its module beside it the program still runs and reads .im files;
// a picture is refused with the module's name (halvoran-im gives its path
// and the loader's reason).
TEST_F(Pictures, AMissingModuleIsNamedWhenAPictureIsRead) {
  const fs::path alone = dir.meta / "alone";
  fs::create_directory(alone);
  fs::copy_file(e2e::headless_binary(), alone / "halvoran-headless");
  dir.copy_in(kSeeds / "rgb8.png");
  e2e::Options options;
  options.binary = (alone / "halvoran-headless").string();
  e2e::Run r = e2e::run(dir, "F2 \"rgb8.png\" Enter \"y\" @text " + (dir.meta / "at.txt").string() + " A-X",
                        {"coins.im"}, options);
  const std::string shown = e2e::read_file(dir.meta / "at.txt");
  EXPECT_NE(shown.find("cannot load halvoran-codecs.so"), std::string::npos) << shown;
  EXPECT_NE(shown.find("SOURCE: COINS.IM"), std::string::npos) << shown;   // the .im came in
  fs::copy_file(std::string(HALVORAN_BIN_DIR) + "/halvoran-im", alone / "halvoran-im");
  e2e::Process p = e2e::run_process({(alone / "halvoran-im").string(), "import", "rgb8.png", "o.im"}, dir.path);
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.err.rfind("halvoran-im: rgb8.png: cannot load " + (alone / "halvoran-codecs.so").string() + ": ", 0), 0u)
      << p.err;
  EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
}

}  // namespace

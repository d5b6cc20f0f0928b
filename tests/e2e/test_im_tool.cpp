// halvoran-im as a user runs it: import from PGM/PPM, PNG, JPEG, TIFF, BMP
// and GIF, one picture or several into a folder, the three ways of fitting,
// export back, info, every kind of bad input answered with one line naming
// the file and a non-zero status, the formats at the bytes that tell them
// apart, and outputs that survive a failed write or too little memory.
#include <cstdio>
#include <gtest/gtest.h>
#include <png.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/runner.h"
#include "platform/png_file.h"

namespace {

// Outcome of one run: out and err hold the whole of both streams, and status is the exit code, or
// 128 plus the signal number if the tool was killed.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

// limits: resource limits set in the child before it starts (address
// space, file size), each a resource and its value.
ToolRun run_tool(const e2e::TempDir& dir, std::vector<std::string> args,
                 const std::vector<std::pair<int, rlim_t>>& limits = {}) {
  const std::string out = (dir.meta / "tool.out").string(), err = (dir.meta / "tool.err").string();
  args.insert(args.begin(), std::string(HALVORAN_BIN_DIR) + "/halvoran-im");
  std::fflush(nullptr);   // the child must not write this process's buffered output again
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path.c_str()) != 0 || !freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
      _exit(126);
    for (const auto& [resource, value] : limits) {
      const rlimit limit{value, value};
      if (setrlimit(static_cast<__rlimit_resource>(resource), &limit) != 0) _exit(126);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  ToolRun r;
  r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  r.out = e2e::read_file(out);
  r.err = e2e::read_file(err);
  return r;
}

// Builds the header and appends the pixels as they are, without checking their number: the caller
// supplies w * h bytes for P5 and three times that for P6. A 128 x 128 grey file is 15 header
// bytes plus 16384 pixels.
std::vector<uint8_t> pgm_bytes(int w, int h, const std::vector<uint8_t>& pixels, const char* magic = "P5") {
  std::string head = std::string(magic) + "\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  std::vector<uint8_t> f(head.begin(), head.end());
  f.insert(f.end(), pixels.begin(), pixels.end());
  return f;
}

// Drops the 128 header bytes, leaving 16512 - 128 = 16384 pixels for a full image. The text must
// hold at least 128 bytes, or the range would start past its end.
std::vector<uint8_t> plane_of(const std::string& im) { return {im.begin() + 128, im.end()}; }

// Each pixel is twice its column xor its row, at most 255, so the cast loses nothing. Swapped axes
// would show: column 3, row 5 gives 6 ^ 5 = 3, but column 5, row 3 gives 10 ^ 3 = 9.
std::vector<uint8_t> some_plane() {
  std::vector<uint8_t> p(128 * 128);
  for (int i = 0; i < 128 * 128; ++i) p[i] = static_cast<uint8_t>((i % 128) * 2 ^ (i / 128));
  return p;
}

TEST(ImTool, SizedGreyPgmImportsExactlyAndExportsBack) {
  e2e::TempDir dir;
  std::vector<uint8_t> plane = some_plane();
  dir.write("in.pgm", pgm_bytes(128, 128, plane));
  ASSERT_EQ(run_tool(dir, {"import", "in.pgm", "out.im"}).status, 0);
  std::string im = dir.read("out.im");
  ASSERT_EQ(im.size(), 16512u);
  // The length 3 is spelled out because the literal contains a zero byte, where a plain conversion
  // to std::string would stop.
  EXPECT_EQ(im.substr(0, 3), std::string("\x61\x00\x01", 3));
  // Without the cast, 128 would read as -128 where char is signed.
  EXPECT_EQ(static_cast<uint8_t>(im[118]), 128);
  EXPECT_EQ(static_cast<uint8_t>(im[120]), 128);
  EXPECT_EQ(plane_of(im), plane);

  ASSERT_EQ(run_tool(dir, {"export", "out.im", "back.pgm"}).status, 0);
  std::string pgm = dir.read("back.pgm");
  EXPECT_EQ(std::vector<uint8_t>(pgm.begin(), pgm.end()), pgm_bytes(128, 128, plane));
  // The upper-case ending also checks that the output format is chosen without regard to case.
  ASSERT_EQ(run_tool(dir, {"export", "out.im", "BACK.PNG"}).status, 0);
  e2e::Image png = e2e::read_png(dir.file("BACK.PNG"));
  ASSERT_EQ(png.width, 128);
  // The step of 97 shares no factor with 128, so the 169 samples move through all columns instead
  // of staying in a few.
  for (int i = 0; i < 128 * 128; i += 97) EXPECT_EQ(png.pixel(i % 128, i / 128).r, plane[i]) << i;

  ASSERT_EQ(run_tool(dir, {"import", "BACK.PNG", "again.im"}).status, 0);   // PNG in, same plane
  EXPECT_EQ(plane_of(dir.read("again.im")), plane);
}

TEST(ImTool, ColourTurnsGreyWithLumaWeightsInEveryFormat) {
  e2e::TempDir dir;
  // Pure red, green and blue give 0.299, 0.587 and 0.114 of white.
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 30 * 30; ++i) {
    int band = (i % 30) / 10;
    rgb.push_back(band == 0 ? 255 : 0);
    rgb.push_back(band == 1 ? 255 : 0);
    rgb.push_back(band == 2 ? 255 : 0);
  }
  dir.write("c.ppm", pgm_bytes(30, 30, rgb, "P6"));
  ASSERT_TRUE(png_write_rgb(dir.file("c.png").string(), rgb.data(), 30, 30));
  std::string ascii = "P3\n30 30\n255\n";
  for (uint8_t v : rgb) ascii += std::to_string(v) + " ";
  dir.write("c3.ppm", ascii);
  std::string wide = "P6\n30 30\n65535\n";   // 16-bit samples
  for (uint8_t v : rgb) wide += std::string(2, static_cast<char>(v));
  dir.write("c16.ppm", wide);
  for (const char* in : {"c.ppm", "c.png", "c3.ppm", "c16.ppm"}) {
    SCOPED_TRACE(in);
    ASSERT_EQ(run_tool(dir, {"import", "--force", "--stretch", in, "c.im"}).status, 0);
    std::vector<uint8_t> p = plane_of(dir.read("c.im"));
    EXPECT_EQ(p[64 * 128 + 10], 76);    // red band (0.299 * 255)
    EXPECT_EQ(p[64 * 128 + 64], 150);   // green band
    EXPECT_EQ(p[64 * 128 + 120], 29);   // blue band
  }
  const std::string seeds = std::string(HALVORAN_SOURCE_DIR) + "/fuzz/corpus/fuzz_import/";
  dir.copy_in(seeds + "red.jpg", "red.jpg");
  ASSERT_EQ(run_tool(dir, {"import", "red.jpg", "r.im"}).status, 0);
  std::vector<uint8_t> p = plane_of(dir.read("r.im"));
  EXPECT_NEAR(p[64 * 128 + 64], 76, 3);   // lossy, so near
}

// The seeds are 30 x 30: colour ones are red, green and blue bands ten
// columns wide, grey ones a ramp of 8 levels a column.
TEST(ImTool, TiffBmpAndGifComeInThroughTheirLibraries) {
  e2e::TempDir dir;
  const std::string seeds = std::string(HALVORAN_SOURCE_DIR) + "/fuzz/corpus/fuzz_import/";
  struct Case {
    const char* file;
    bool colour;
  };
  const Case cases[] = {
      {"grey8.tif", false}, {"grey16.tif", false}, {"rgb8-lzw.tif", true}, {"rgb16.tif", true},
      {"two-pages.tif", false},   // the first page is the grey ramp
      {"rgb.bmp", true},    {"rgb.gif", true},     {"grey.gif", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dir.copy_in(seeds + c.file, c.file);
    ASSERT_EQ(run_tool(dir, {"import", "--force", "--stretch", c.file, "o.im"}).status, 0);
    std::vector<uint8_t> p = plane_of(dir.read("o.im"));
    const uint8_t* row = &p[64 * 128];
    if (c.colour) {
      EXPECT_EQ(row[10], 76);
      EXPECT_EQ(row[64], 150);
      EXPECT_EQ(row[120], 29);
    } else {
      EXPECT_EQ(row[0], 0);
      EXPECT_EQ(row[64], 120);   // column 15 of 30
      EXPECT_EQ(row[127], 232);
    }
  }
  std::string tif = e2e::read_file(seeds + "rgb16.tif");
  dir.write("cut.tif", tif.substr(0, tif.size() / 2));
  dir.write("cut.bmp", e2e::read_file(seeds + "rgb.bmp").substr(0, 60));
  dir.write("cut.gif", e2e::read_file(seeds + "rgb.gif").substr(0, 20));
  dir.write("huge.bmp", std::string("BM") + std::string(16, '\0') + std::string("\xff\xff\x00\x00\xff\xff\x00\x00", 8) +
                            std::string(40, '\0'));
  dir.copy_in(seeds + "bad-frame.gif", "bad-frame.gif");   // a size, then a broken frame
  for (const char* bad : {"cut.tif", "cut.bmp", "cut.gif", "huge.bmp", "bad-frame.gif"}) {
    SCOPED_TRACE(bad);
    ToolRun r = run_tool(dir, {"import", bad, "bad.im"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    const std::string named = std::string(bad) + ": ";
    ASSERT_NE(r.err.find(named), std::string::npos) << r.err;
    EXPECT_GT(r.err.size(), r.err.find(named) + named.size() + 1) << "no reason given: " << r.err;
    EXPECT_FALSE(dir.exists("bad.im"));
  }
}

TEST(ImTool, SeveralPicturesGoToAFolderOneLineEach) {
  e2e::TempDir dir;
  dir.write("a.pgm", pgm_bytes(2, 2, {1, 2, 3, 4}));
  dir.write("b.pgm", pgm_bytes(2, 2, {9, 9, 9, 9}));
  dir.write("notes.txt", std::string("words\n"));
  // The folder out does not exist yet, so the tool has to create it.
  ToolRun r = run_tool(dir, {"import", "--stretch", "a.pgm", "b.pgm", "-o", "out"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a.pgm -> out/a.im\nb.pgm -> out/b.im\n");
  EXPECT_EQ(plane_of(dir.read("out/b.im")), std::vector<uint8_t>(128 * 128, 9));

  // A bad file and a second picture of the same name fail on their own
  // lines; the others are still written and the status says something failed.
  dir.write("sub/a.pgm", pgm_bytes(2, 2, {7, 7, 7, 7}));
  // Both a.pgm and sub/a.pgm would become two/a.im. The first one given wins, and the errors are
  // expected in the order of the arguments.
  r = run_tool(dir, {"import", "notes.txt", "a.pgm", "sub/a.pgm", "b.pgm", "-o", "two"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "a.pgm -> two/a.im\nb.pgm -> two/b.im\n");
  std::vector<std::string> errors = e2e::split_lines(r.err);
  // Must stop the test on failure, since the next lines index both entries.
  ASSERT_EQ(errors.size(), 2u) << r.err;
  EXPECT_NE(errors[0].find("notes.txt"), std::string::npos);
  EXPECT_NE(errors[1].find("sub/a.pgm"), std::string::npos);
  EXPECT_EQ(plane_of(dir.read("two/a.im"))[0], 1);   // not overwritten by sub/a.pgm
  EXPECT_FALSE(dir.exists("two/notes.im"));
}

// Outputs that are relative links in another folder are written where the
// link leads from its own folder, one output alone and into a folder with
// -o, and stay links.
TEST(ImTool, OutputsThatAreLinksInAnotherFolderLeadFromThatFolder) {
  e2e::TempDir dir;
  dir.write("a.pgm", pgm_bytes(2, 2, {9, 9, 9, 9}));
  std::filesystem::create_directories(dir.file("sub"));
  std::filesystem::create_directories(dir.file("out"));
  std::filesystem::create_directories(dir.file("store"));
  std::filesystem::create_symlink("x-real.im", dir.file("sub/x.im"));
  std::filesystem::create_symlink("../store/a.im", dir.file("out/a.im"));
  ASSERT_EQ(run_tool(dir, {"import", "a.pgm", "sub/x.im"}).status, 0);
  ToolRun r = run_tool(dir, {"import", "a.pgm", "-o", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("sub/x.im")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("out/a.im")));
  const std::string made = dir.read("sub/x-real.im");
  EXPECT_EQ(made.size(), 128u + 128u * 128u);
  EXPECT_EQ(dir.read("store/a.im"), made);
  EXPECT_FALSE(dir.exists("x-real.im"));
}

// Help that was asked for goes to standard output with status 0. The same usage text after a wrong
// command line goes to standard error with status 2, as the end of
// BadInputGivesOneLineNamingTheFile checks.
TEST(ImTool, HelpPrintsTheUsageAndSucceeds) {
  e2e::TempDir dir;
  ToolRun r = run_tool(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("usage: halvoran-im"), std::string::npos);
  EXPECT_NE(r.out.find("-o DIR"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST(ImTool, FitCropAndStretchPlaceTheImageAsNamed) {
  e2e::TempDir dir;
  // 256 x 128: left half black, right half white.
  std::vector<uint8_t> halves(256 * 128);
  for (int i = 0; i < 256 * 128; ++i) halves[i] = (i % 256) < 128 ? 0 : 255;
  std::vector<uint8_t> grey_wide(256 * 128, 200);
  dir.write("halves.pgm", pgm_bytes(256, 128, halves));
  dir.write("wide.pgm", pgm_bytes(256, 128, grey_wide));
  struct Case {
    const char* option;
    const char* file;
    int x, y, value;
  };
  const Case cases[] = {
      {"--fit", "wide.pgm", 64, 31, 0},       // letterbox: black above,
      {"--fit", "wide.pgm", 64, 32, 200},     // the picture 64 rows high,
      {"--fit", "wide.pgm", 64, 96, 0},       // black below
      {"", "wide.pgm", 64, 10, 0},            // fit is the default
      {"--stretch", "halves.pgm", 63, 10, 0},
      {"--stretch", "halves.pgm", 64, 10, 255},
      {"--crop", "halves.pgm", 63, 100, 0},   // the centred square: columns 64..191
      {"--crop", "halves.pgm", 64, 100, 255},
      {"--crop", "wide.pgm", 0, 0, 200},      // no bars
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.file);
    std::vector<std::string> args = {"import", "--force"};
    if (*c.option) args.push_back(c.option);
    args.push_back(c.file);
    args.push_back("o.im");
    ASSERT_EQ(run_tool(dir, args).status, 0);
    EXPECT_EQ(plane_of(dir.read("o.im"))[c.y * 128 + c.x], c.value) << c.x << "," << c.y;
  }
}

TEST(ImTool, ShrinkingAveragesTheAreaEachPixelCovers) {
  e2e::TempDir dir;
  std::vector<uint8_t> checker(256 * 256);
  // Every 2 x 2 block holds two black and two white pixels. Picking single pixels instead of
  // averaging would give 0 or 255.
  for (int i = 0; i < 256 * 256; ++i) checker[i] = ((i % 256) + (i / 256)) % 2 ? 255 : 0;
  dir.write("checker.pgm", pgm_bytes(256, 256, checker));
  ASSERT_EQ(run_tool(dir, {"import", "checker.pgm", "o.im"}).status, 0);
  for (uint8_t v : plane_of(dir.read("o.im"))) ASSERT_EQ(v, 128);   // 127.5 rounded, never 0 or 255

  std::vector<uint8_t> ramp(384 * 384);   // a third: means of three columns
  // Output column x covers source columns 3x to 3x + 2, which all hold 2x. An area shifted by even
  // one column would mix in a neighbouring level. The highest value is 383 / 3 * 2 = 254, so it
  // fits a byte.
  for (int i = 0; i < 384 * 384; ++i) ramp[i] = static_cast<uint8_t>((i % 384) / 3 * 2);
  dir.write("ramp.pgm", pgm_bytes(384, 384, ramp));
  ASSERT_EQ(run_tool(dir, {"import", "ramp.pgm", "r.im"}).status, 0);
  std::vector<uint8_t> p = plane_of(dir.read("r.im"));
  for (int x = 0; x < 128; ++x) ASSERT_EQ(p[70 * 128 + x], x * 2) << x;
}

TEST(ImTool, InfoShowsTheHeaderAndPixelStatistics) {
  e2e::TempDir dir;
  std::vector<uint8_t> plane(128 * 128, 10);
  plane[5] = 0;
  plane[6] = 250;
  dir.write("in.pgm", pgm_bytes(128, 128, plane));
  ASSERT_EQ(run_tool(dir, {"import", "in.pgm", "x.im"}).status, 0);
  ToolRun r = run_tool(dir, {"info", "x.im"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("records:       128"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("record length: 128"), std::string::npos);
  EXPECT_NE(r.out.find("0x0061"), std::string::npos);
  // The sum is 16382 * 10 + 0 + 250 = 164070, and divided by 16384 pixels that is 10.014.
  EXPECT_NE(r.out.find("min 0, max 250, mean 10.01"), std::string::npos) << r.out;

  // Keeps the header and 100 pixels, so 16384 - 100 = 16284 are missing. The highest stored value
  // is 250, so a maximum of 255 can only come from the filled pixels.
  std::string shortfile = dir.read("x.im").substr(0, 128 + 100);   // missing pixels read as 255
  dir.write("short.im", shortfile);
  r = run_tool(dir, {"info", "short.im"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("16284 pixels"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("max 255"), std::string::npos);

  // export gives the same warning on standard error and still writes.
  r = run_tool(dir, {"export", "short.im", "short.png"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "halvoran-im: short.im: missing 16284 pixels (read as 255)\n");
  EXPECT_TRUE(dir.exists("short.png"));
  r = run_tool(dir, {"export", "x.im", "x.pgm"});
  EXPECT_EQ(r.err, "");

  // A file that is no .im gets its error alone, no header lines.
  dir.write("notes.txt", std::string("just some words\n"));
  r = run_tool(dir, {"info", "notes.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(ImTool, BadInputGivesOneLineNamingTheFile) {
  e2e::TempDir dir;
  std::string im64(16512, '\0');
  im64[118] = 64;
  im64[120] = static_cast<char>(128);
  dir.write("rows64.im", im64);
  dir.write("notes.txt", std::string("just some words\n"));
  dir.write("cut.pgm", std::string("P5\n100 100\n255\n") + std::string(50, 'x'));
  dir.write("cut.ppm", std::string("P3\n2 2\n255\n1 2 3 4"));
  dir.write("wide.pgm", std::string("P5\n99999999 2\n255\n"));
  dir.write("p1.pbm", std::string("P1\n2 2\n0 1 1 0\n"));
  std::string png = e2e::read_file(std::string(HALVORAN_SOURCE_DIR) + "/fuzz/corpus/fuzz_import/rgb8.png");
  dir.write("cut.png", png.substr(0, png.size() - 30));
  std::string jpg = e2e::read_file(std::string(HALVORAN_SOURCE_DIR) + "/fuzz/corpus/fuzz_import/grey.jpg");
  dir.write("cut.jpg", jpg.substr(0, 40));
  dir.write("x.im", std::string(16512, '\0'));
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"import", "missing.png", "o.im"}, "missing.png"},
      {{"import", "notes.txt", "o.im"}, "notes.txt"},
      {{"import", "cut.pgm", "o.im"}, "cut.pgm"},
      {{"import", "cut.ppm", "o.im"}, "cut.ppm"},
      {{"import", "wide.pgm", "o.im"}, "wide.pgm"},
      {{"import", "p1.pbm", "o.im"}, "p1.pbm"},
      {{"import", "cut.png", "o.im"}, "cut.png"},
      {{"import", "cut.jpg", "o.im"}, "cut.jpg"},
      {{"import", "rows64.im", "o.im"}, "rows64.im"},
      {{"export", "rows64.im", "o.png"}, "rows64.im"},
      {{"export", "missing.im", "o.png"}, "missing.im"},
      {{"export", "x.im", "o.gif"}, "o.gif"},
      {{"info", "rows64.im"}, "rows64.im"},
      {{"import", "notes.txt", "nodir/o.im"}, "notes.txt"},
  };
  for (const Case& c : cases) {
    ToolRun r = run_tool(dir, c.args);
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
  EXPECT_FALSE(dir.exists("o.im"));
  EXPECT_FALSE(dir.exists("o.png"));

  // A good picture into a folder that does not exist: the output is named.
  dir.write("ok.pgm", pgm_bytes(2, 2, {1, 2, 3, 4}));
  ToolRun r = run_tool(dir, {"import", "ok.pgm", "nodir/o.im"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("nodir/o.im"), std::string::npos) << r.err;

  for (std::vector<std::string> args : {std::vector<std::string>{}, {"convert"}, {"import", "ok.pgm"},
                                        {"import", "--zoom", "ok.pgm", "o.im"}, {"info"}}) {
    ToolRun u = run_tool(dir, args);
    EXPECT_EQ(u.status, 2);
    EXPECT_NE(u.err.find("usage: halvoran-im"), std::string::npos);
  }
}

TEST(ImTool, AnOutputIsNeverOneOfTheInputs) {
  e2e::TempDir dir;
  const std::string seeds = std::string(HALVORAN_SOURCE_DIR) + "/fuzz/corpus/fuzz_import/";
  dir.copy_in(seeds + "rgb8.png", "photo.png");
  dir.copy_in(seeds + "grey.jpg", "shapes.jpg");
  dir.write("pic.im", pgm_bytes(2, 2, {1, 2, 3, 4}));   // a PGM under a .im name
  std::filesystem::create_directory(dir.file("sub"));
  dir.write("sub/a.im", pgm_bytes(2, 2, {5, 6, 7, 8}));
  dir.write("a.pgm", pgm_bytes(2, 2, {9, 9, 9, 9}));
  ASSERT_EQ(run_tool(dir, {"import", "photo.png", "x.im"}).status, 0);
  dir.copy_in(dir.file("x.im"), "x.png");   // a .im under a .png name
  std::filesystem::create_symlink("pic.im", dir.file("link.im"));
  struct Case {
    std::vector<std::string> args;
    std::string kept;   // the name in the error, of the input that must stay as it was
    long lines = 1;
    std::string file = "";   // the file on disk when its DOS name differs from kept
  };
  const std::vector<Case> cases = {
      {{"import", "--crop", "photo.png", "shapes.jpg"}, "shapes.jpg"},   // the -o forgotten
      {{"import", "photo.png", "photo.png"}, "photo.png"},
      {{"import", "pic.im", "pic.im"}, "pic.im"},
      {{"import", "pic.im", "./pic.im"}, "pic.im"},
      {{"import", "pic.im", "link.im"}, "link.im"},
      {{"import", "pic.im", "PIC.IM"}, "PIC.IM", 1, "pic.im"},   // the same file by its DOS name
      {{"import", "sub/a.im", "-o", "sub"}, "sub/a.im"},
      {{"import", "a.pgm", "sub/a.im", "-o", "sub"}, "sub/a.im", 2},   // a later input, then itself
      {{"export", "x.png", "x.png"}, "x.png"},
      {{"export", "x.png", "./x.png"}, "x.png"},
      {{"export", "x.png", "X.PNG"}, "X.PNG", 1, "x.png"},
  };
  for (const Case& c : cases) {
    std::string all;
    for (const std::string& a : c.args) all += a + " ";
    SCOPED_TRACE(all);
    const std::string& file = c.file.empty() ? c.kept : c.file;
    const std::string before = dir.read(file);
    ASSERT_FALSE(before.empty());
    ToolRun r = run_tool(dir, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.lines) << r.err;
    EXPECT_NE(r.err.find(c.kept), std::string::npos) << r.err;
    EXPECT_TRUE(dir.read(file) == before) << file << " was written over";
  }
  EXPECT_EQ(run_tool(dir, {"import", "pic.im", "PIC2.IM"}).status, 0);   // .im in any case
}

// A progressive JPEG with empty scans added before its end: scans with no
// coded data at all, each of them still a pass over the whole picture.
std::string with_empty_scans(const std::string& jpeg, int count) {
  const std::size_t sof = jpeg.find("\xFF\xC2");
  const char component = jpeg[sof + 10];   // the first component's id
  const std::string scan = std::string("\xFF\xDA\x00\x08\x01", 5) + component + std::string("\x00\x01\x3F\x00", 4);
  std::string out = jpeg.substr(0, jpeg.size() - 2);
  for (int i = 0; i < count; ++i) out += scan;
  return out + "\xFF\xD9";
}

int scans_in(const std::string& jpeg) {
  int n = 0;
  for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2)) ++n;
  return n;
}

// A GIF of 2 x 1 pixels, black and white in its colour table, with one
// frame of the given index for each entry.
std::string gif_frames(const std::vector<int>& frames) {
  std::string g = std::string("GIF89a\x02\x00\x01\x00\x80\x00\x00", 13) + std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
  for (int index : frames) {
    // Codes of three bits, first bit lowest: clear (4), the index twice, end (5).
    const unsigned codes = 4u | index << 3 | index << 6 | 5u << 9;
    g += std::string("\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02", 12);
    g += static_cast<char>(codes & 0xFF);
    g += static_cast<char>(codes >> 8);
    g += '\0';
  }
  return g + "\x3B";
}

// Each picture imported to o.im, or refused with exactly that reason and
// no o.im left.
struct ImportCase {
  const char* file;
  const char* error;   // empty: imported
};
void expect_imports(const e2e::TempDir& dir, const std::vector<ImportCase>& cases) {
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::remove(dir.file("o.im"));
    ToolRun r = run_tool(dir, {"import", c.file, "o.im"});
    if (!*c.error) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "halvoran-im: " + std::string(c.file) + ": " + c.error + "\n");
    EXPECT_FALSE(dir.exists("o.im"));
  }
}

TEST(ImTool, CutAndOverlongPicturesAreRefusedWithWhatIsWrong) {
  e2e::TempDir dir;
  const std::string seeds = std::string(HALVORAN_SOURCE_DIR) + "/fuzz/corpus/fuzz_import/";
  const std::string jpg = e2e::read_file(seeds + "grey.jpg"), progressive = e2e::read_file(seeds + "ramp-progressive.jpg");
  const std::string bmp = e2e::read_file(seeds + "rgb.bmp"), gif = e2e::read_file(seeds + "rgb.gif");
  const int scans = scans_in(progressive);
  ASSERT_GT(scans, 1);
  dir.write("whole.jpg", jpg);
  dir.write("no-end.jpg", jpg.substr(0, jpg.size() - 2));   // only the end marker missing
  dir.write("cut.jpg", jpg.substr(0, jpg.size() - 30));
  dir.write("cut-progressive.jpg", progressive.substr(0, progressive.size() * 3 / 4));
  dir.write("scans500.jpg", with_empty_scans(progressive, 500 - scans));
  dir.write("scans501.jpg", with_empty_scans(progressive, 501 - scans));
  dir.write("half.bmp", bmp.substr(0, bmp.size() / 2));
  dir.write("nearly.bmp", bmp.substr(0, bmp.size() - 1));
  dir.write("half.gif", gif.substr(0, gif.size() / 2));
  dir.write("header.gif", gif_frames({}));
  dir.write("frames.gif", gif_frames({0, 1}));
  const std::vector<ImportCase> cases = {
      {"whole.jpg", ""},
      {"no-end.jpg", ""},
      {"cut.jpg", "the file ends before the picture does"},
      {"cut-progressive.jpg", "the file ends before the picture does"},
      {"scans500.jpg", ""},
      {"scans501.jpg", "more than 500 scans"},
      {"half.bmp", "the file ends before the picture does"},
      {"nearly.bmp", "the file ends before the picture does"},
      {"half.gif", "the file ends before the picture does"},
      {"header.gif", "the GIF holds no picture"},
      {"frames.gif", ""},
  };
  expect_imports(dir, cases);
  // Without its end marker the JPEG gives every pixel; the GIF its first frame.
  ASSERT_EQ(run_tool(dir, {"import", "whole.jpg", "whole.im"}).status, 0);
  ASSERT_EQ(run_tool(dir, {"import", "no-end.jpg", "no-end.im"}).status, 0);
  EXPECT_EQ(dir.read("no-end.im"), dir.read("whole.im"));
  ASSERT_EQ(run_tool(dir, {"import", "--stretch", "frames.gif", "f.im"}).status, 0);
  EXPECT_EQ(plane_of(dir.read("f.im")), std::vector<uint8_t>(128 * 128, 0));
  dir.write("second.gif", gif_frames({1}));
  ASSERT_EQ(run_tool(dir, {"import", "--stretch", "second.gif", "s.im"}).status, 0);
  EXPECT_EQ(plane_of(dir.read("s.im")), std::vector<uint8_t>(128 * 128, 255));
}

// Pictures of 4096 x 4096 pixels (the most that is read) in small files:
// decoding one needs more memory than the lower limits below allow.
void write_huge_pictures(const e2e::TempDir& dir) {
  std::vector<uint8_t> black(4096u * 4096u, 0);
  ASSERT_TRUE(png_write_grey(dir.file("huge.png").string(), black.data(), 4096, 4096));
  dir.write("huge.pgm", "P5\n4096 4096\n255\n" + std::string(4096u * 4096u, '\0'));
  // An uncompressed grey TIFF whose one strip is all zero.
  std::string tif("II*\0\x08\0\0\0", 8);
  auto entry = [&tif](uint16_t tag, uint16_t type, uint32_t value) {
    for (uint32_t v : {uint32_t{tag} | uint32_t{type} << 16, 1u, value})
      for (int b = 0; b < 4; ++b) tif += static_cast<char>(v >> (8 * b) & 0xFF);
  };
  tif += std::string("\x08\0", 2);   // eight entries
  entry(256, 4, 4096);                // width
  entry(257, 4, 4096);                // height
  entry(258, 3, 8);                   // bits per sample
  entry(259, 3, 1);                   // no compression
  entry(262, 3, 1);                   // black is zero
  entry(273, 4, 8 + 2 + 8 * 12 + 4);  // the strip right after the directory
  entry(278, 4, 4096);                // one strip
  entry(279, 4, 4096u * 4096u);
  tif += std::string(4, '\0');
  dir.write("huge.tif", tif + std::string(4096u * 4096u, '\0'));
}

TEST(ImTool, TooLittleMemoryGivesOneLineAndLeavesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limits allow";
#endif
  e2e::TempDir dir;
  write_huge_pictures(dir);
  // A file larger than any picture is refused before it is read.
  dir.write("vast.pgm", std::string("P5\n20000 20000\n255\n"));
  std::filesystem::resize_file(dir.file("vast.pgm"), (64u << 20) + 1);
  ToolRun vast = run_tool(dir, {"import", "vast.pgm", "o.im"}, {{RLIMIT_AS, rlim_t{200} << 20}});
  EXPECT_EQ(vast.err, "halvoran-im: vast.pgm: file too large\n");
  std::filesystem::remove(dir.file("vast.pgm"));
  for (const char* picture : {"huge.png", "huge.pgm", "huge.tif"}) {
    ASSERT_EQ(run_tool(dir, {"import", "--force", picture, "whole.im"}).status, 0) << picture;
    EXPECT_EQ(plane_of(dir.read("whole.im")), std::vector<uint8_t>(128 * 128, 0));
    for (rlim_t megabytes : {40, 60, 80, 120, 160, 240}) {
      SCOPED_TRACE(std::string(picture) + " in " + std::to_string(megabytes) + " MB");
      dir.write("o.im", std::string("earlier"));
      ToolRun r = run_tool(dir, {"import", "--force", picture, "o.im"}, {{RLIMIT_AS, megabytes << 20}});
      ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << " " << r.err;
      if (r.status == 1) {
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("not enough memory"), std::string::npos) << r.err;
        EXPECT_EQ(dir.read("o.im"), "earlier");
      } else {
        EXPECT_EQ(dir.read("o.im"), dir.read("whole.im"));
      }
      std::vector<std::string> names;
      for (const auto& f : std::filesystem::directory_iterator(dir.path)) names.push_back(f.path().filename().string());
      EXPECT_EQ(names.size(), 5u) << "a temporary left behind";
    }
  }
}

TEST(ImTool, EveryOutputSurvivesAFailedWrite) {
  e2e::TempDir dir;
  dir.write("in.pgm", pgm_bytes(128, 128, some_plane()));
  ASSERT_EQ(run_tool(dir, {"import", "in.pgm", "in.im"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"import", "--force", "in.pgm", "o.im"}, "o.im"},
      {{"import", "--force", "in.pgm", "-o", "dir"}, "dir/in.im"},
      {{"export", "--force", "in.im", "o.png"}, "o.png"},
      {{"export", "--force", "in.im", "o.pgm"}, "o.pgm"},
      {{"export", "--force", "in.im", "o.jpg"}, "o.jpg"},
      {{"export", "--force", "in.im", "o.tif"}, "o.tif"},
      {{"export", "--force", "in.im", "o.bmp"}, "o.bmp"},
  };
  std::filesystem::create_directory(dir.file("dir"));
  for (const Case& c : cases) {
    std::filesystem::remove(dir.file(c.out));
    ASSERT_EQ(run_tool(dir, c.args).status, 0);
    const std::string complete = dir.read(c.out);
    // A disk that takes this many bytes of a file and no more.
    for (rlim_t room : {rlim_t{0}, rlim_t{1}, rlim_t{100}, rlim_t{complete.size() / 2}, rlim_t{complete.size() - 1}}) {
      SCOPED_TRACE(c.out + " with room for " + std::to_string(room) + " bytes");
      dir.write(c.out, std::string("earlier"));
      ToolRun r = run_tool(dir, c.args, {{RLIMIT_FSIZE, room}});
      EXPECT_EQ(r.status, 1);
      if (room >= 100) {   // the limit holds for the file that takes standard error too
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.out), std::string::npos) << r.err;
      }
      EXPECT_EQ(dir.read(c.out), "earlier");
      for (const auto& f : std::filesystem::recursive_directory_iterator(dir.path))
        EXPECT_NE(f.path().filename().string()[0], '~') << "a temporary left behind: " << f.path();
    }
    ToolRun r = run_tool(dir, c.args, {{RLIMIT_FSIZE, complete.size()}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.read(c.out) == complete);
  }
}

// A PNG of one row; samples as the file holds them (16-bit ones high byte
// first), transparent_grey >= 0 adds a tRNS chunk naming that grey.
bool write_png_row(const std::filesystem::path& path, int width, int colour_type, int depth,
                   std::vector<uint8_t> samples, int transparent_grey = -1) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), 1, depth, colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color_16 trns{};
  trns.gray = static_cast<png_uint_16>(transparent_grey);
  if (transparent_grey >= 0) png_set_tRNS(png, info, nullptr, 0, &trns);
  png_write_info(png, info);
  png_write_row(png, samples.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// An uncompressed 16-bit grey TIFF of one row, in either byte order.
std::string tiff16_row(bool little, const std::vector<uint16_t>& samples) {
  std::string t;
  auto put = [&t, little](uint32_t v, int bytes) {
    for (int b = 0; b < bytes; ++b) t += static_cast<char>(v >> (8 * (little ? b : bytes - 1 - b)) & 0xFF);
  };
  auto entry = [&put](uint16_t tag, uint16_t type, uint32_t value) {
    put(tag, 2);
    put(type, 2);
    put(1, 4);
    if (type == 3) {   // a short sits in the first two bytes of the field
      put(value, 2);
      put(0, 2);
    } else {
      put(value, 4);
    }
  };
  t += little ? "II" : "MM";
  put(42, 2);
  put(8, 4);
  put(8, 2);   // entries
  const uint32_t width = static_cast<uint32_t>(samples.size()), data = 8 + 2 + 8 * 12 + 4;
  entry(256, 4, width);
  entry(257, 4, 1);
  entry(258, 3, 16);
  entry(259, 3, 1);
  entry(262, 3, 1);
  entry(273, 4, data);
  entry(278, 4, 1);
  entry(279, 4, width * 2);
  put(0, 4);
  for (uint16_t s : samples) put(s, 2);
  return t;
}

// Row 64 of a stretched import: a picture of n columns gives n bands.
std::vector<int> bands(const e2e::TempDir& dir, const std::string& picture, int n) {
  if (run_tool(dir, {"import", "--force", "--stretch", picture, "b.im"}).status != 0) return {};
  std::vector<uint8_t> p = plane_of(dir.read("b.im"));
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(p[64 * 128 + (128 / n) * i + 64 / n]);
  return out;
}

TEST(ImTool, EachFormatAtTheBytesThatTellItApart) {
  e2e::TempDir dir;
  // 0x1234 and 0xABCD: high byte first gives 18 and 171 of 255; the bytes
  // the other way round would give 52 and 205.
  dir.write("p5.pgm", std::string("P5\n2 1\n65535\n\x12\x34\xAB\xCD"));
  dir.write("p2.pgm", std::string("P2\n2 1\n65535\n4660 43981\n"));
  dir.write("p6.ppm", std::string("P6\n2 1\n65535\n\x12\x34\x12\x34\x12\x34\xAB\xCD\xAB\xCD\xAB\xCD", 25));
  dir.write("ii.tif", tiff16_row(true, {0x1234, 0xABCD}));
  dir.write("mm.tif", tiff16_row(false, {0x1234, 0xABCD}));
  ASSERT_TRUE(write_png_row(dir.file("grey16.png"), 2, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xAB, 0xCD}));
  // Transparency is laid over black: alpha 128 halves a grey of 200.
  ASSERT_TRUE(write_png_row(dir.file("rgba.png"), 2, PNG_COLOR_TYPE_RGBA, 8, {200, 200, 200, 255, 200, 200, 200, 128}));
  ASSERT_TRUE(write_png_row(dir.file("opaque.png"), 2, PNG_COLOR_TYPE_GRAY, 8, {200, 100}));
  ASSERT_TRUE(write_png_row(dir.file("trns.png"), 2, PNG_COLOR_TYPE_GRAY, 8, {200, 100}, 200));
  struct Case {
    const char* file;
    std::vector<int> row;
  };
  const Case cases[] = {
      {"p5.pgm", {18, 171}},      {"p2.pgm", {18, 171}},   {"p6.ppm", {18, 171}},
      {"ii.tif", {18, 171}},      {"mm.tif", {18, 171}},   {"grey16.png", {18, 171}},
      {"rgba.png", {200, 100}},   {"opaque.png", {200, 100}}, {"trns.png", {0, 100}},
  };
  for (const Case& c : cases) EXPECT_EQ(bands(dir, c.file, 2), c.row) << c.file;
}

TEST(ImTool, OddSizesPutTheSpareRowBelowAndCropHalfAPixelEachSide) {
  e2e::TempDir dir;
  dir.write("wide.pgm", pgm_bytes(128, 125, std::vector<uint8_t>(128 * 125, 255)));
  dir.write("tall.pgm", pgm_bytes(125, 128, std::vector<uint8_t>(125 * 128, 255)));
  std::vector<uint8_t> columns(129 * 128), rows(128 * 129);
  for (int i = 0; i < 129 * 128; ++i) {
    const int x = i % 129, y = i / 128;
    columns[i] = x == 0 ? 0 : x == 128 ? 200 : 100;
    rows[i] = y == 0 ? 0 : y == 128 ? 200 : 100;
  }
  dir.write("columns.pgm", pgm_bytes(129, 128, columns));
  dir.write("rows.pgm", pgm_bytes(128, 129, rows));
  ASSERT_EQ(run_tool(dir, {"import", "wide.pgm", "w.im"}).status, 0);
  ASSERT_EQ(run_tool(dir, {"import", "tall.pgm", "t.im"}).status, 0);
  ASSERT_EQ(run_tool(dir, {"import", "--crop", "columns.pgm", "c.im"}).status, 0);
  ASSERT_EQ(run_tool(dir, {"import", "--crop", "rows.pgm", "r.im"}).status, 0);
  const std::vector<uint8_t> w = plane_of(dir.read("w.im")), t = plane_of(dir.read("t.im"));
  const std::vector<uint8_t> c = plane_of(dir.read("c.im")), r = plane_of(dir.read("r.im"));
  // Three spare rows (columns): one above (left), two below (right).
  const int x = 64, y = 64;
  for (int i : {0, 126, 127}) {
    EXPECT_EQ(w[i * 128 + x], 0) << "row " << i;
    EXPECT_EQ(t[y * 128 + i], 0) << "column " << i;
  }
  for (int i : {1, 125}) {
    EXPECT_EQ(w[i * 128 + x], 255) << "row " << i;
    EXPECT_EQ(t[y * 128 + i], 255) << "column " << i;
  }
  // One spare column (row): half of it on each side.
  EXPECT_EQ(c[y * 128 + 0], 50);
  EXPECT_EQ(c[y * 128 + 64], 100);
  EXPECT_EQ(c[y * 128 + 127], 150);
  EXPECT_EQ(r[0 * 128 + x], 50);
  EXPECT_EQ(r[64 * 128 + x], 100);
  EXPECT_EQ(r[127 * 128 + x], 150);
}

TEST(ImTool, DeviceNamesAreRefusedInAndOut) {
  e2e::TempDir dir;
  dir.write("photo.pgm", pgm_bytes(2, 2, {1, 2, 3, 4}));
  dir.write("prn.pgm", pgm_bytes(2, 2, {1, 2, 3, 4}));   // a disk file of a device's name
  std::filesystem::create_directory(dir.file("sub"));
  ASSERT_EQ(run_tool(dir, {"import", "photo.pgm", "x.im"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"import", "photo.pgm", "con.im"}, "con.im"},      {{"import", "photo.pgm", "sub/NUL.IM"}, "sub/NUL.IM"},
      {{"import", "prn.pgm", "o.im"}, "prn.pgm"},         {{"import", "LPT1.pgm", "-o", "out"}, "out/LPT1.im"},
      {{"export", "x.im", "nul.png"}, "nul.png"},         {{"export", "x.im", "Lpt2.pgm"}, "Lpt2.pgm"},
      {{"export", "con.im", "o.png"}, "con.im"},          {{"info", "nul.im"}, "nul.im"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    ToolRun r = run_tool(dir, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "halvoran-im: " + c.named + ": CON, NUL, PRN, LPT1 and LPT2 are devices, not files\n");
    EXPECT_EQ(r.out, "");
  }
  std::vector<std::string> names;
  for (const auto& f : std::filesystem::recursive_directory_iterator(dir.path)) names.push_back(f.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"out", "photo.pgm", "prn.pgm", "sub", "x.im"}));   // -o makes its folder
}

// An existing output is kept, with one line, unless --force is given;
// with -o the other outputs are still written.
TEST(ImTool, AnExistingOutputIsReplacedOnlyWithForce) {
  e2e::TempDir dir;
  dir.write("a.pgm", pgm_bytes(2, 2, {1, 2, 3, 4}));
  dir.write("b.pgm", pgm_bytes(2, 2, {9, 9, 9, 9}));
  ASSERT_EQ(run_tool(dir, {"import", "--stretch", "a.pgm", "a.im"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string kept;         // the existing output
    std::string written;      // an output the call still writes, or empty
  };
  const std::vector<Case> cases = {
      {{"import", "b.pgm", "x.im"}, "x.im", ""},
      {{"import", "a.pgm", "b.pgm", "-o", "out"}, "out/a.im", "out/b.im"},
      {{"export", "a.im", "x.png"}, "x.png", ""},
      {{"export", "a.im", "x.jpg"}, "x.jpg", ""},
      {{"export", "a.im", "-o", "pics", "--as", "bmp"}, "pics/a.bmp", ""},
  };
  std::filesystem::create_directory(dir.file("out"));
  std::filesystem::create_directory(dir.file("pics"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    dir.write(c.kept, std::string("earlier"));
    ToolRun r = run_tool(dir, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("halvoran-im: " + c.kept + ": exists; --force replaces it\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(dir.read(c.kept), "earlier");
    if (!c.written.empty()) {
      EXPECT_TRUE(dir.exists(c.written));
    }
    std::vector<std::string> forced = c.args;
    forced.insert(forced.begin() + 1, "--force");
    r = run_tool(dir, forced);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(dir.read(c.kept), "earlier");
  }
}

TEST(ImTool, FoldersAndManyFilesGoBothWays) {
  e2e::TempDir dir;
  dir.write("in/a.PNG", e2e::read_file(std::string(HALVORAN_SOURCE_DIR) + "/fuzz/corpus/fuzz_import/rgb8.png"));
  dir.write("in/b.pgm", pgm_bytes(2, 2, {9, 9, 9, 9}));
  dir.write("in/notes.txt", std::string("words\n"));
  std::filesystem::create_directory(dir.file("in/sub.png"));   // a folder, even under a picture's name
  ToolRun r = run_tool(dir, {"import", "in", "-o", "ims"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "in/a.PNG -> ims/a.im\nin/b.pgm -> ims/b.im\n");   // by name, pictures only
  r = run_tool(dir, {"export", "ims", "-o", "back"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ims/a.im -> back/a.png\nims/b.im -> back/b.png\n");
  r = run_tool(dir, {"export", "--as", "pgm", "ims/b.im", "ims/a.im", "-o", "back"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(dir.read("back/b.pgm") == "P5\n128 128\n255\n" + std::string(128 * 128, '\x09'));
  EXPECT_TRUE(dir.exists("back/a.pgm"));
  // A folder where one output is named, and formats the writer has not.
  for (std::vector<std::string> args : {std::vector<std::string>{"import", "in", "x.im"}, {"export", "ims", "x.png"}}) {
    r = run_tool(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("halvoran-im: " + args[1] + ": is a folder", 0), 0u) << r.err;
  }
  EXPECT_EQ(run_tool(dir, {"export", "--as", "gif", "ims", "-o", "back"}).status, 2);
}

TEST(ImTool, InfoNamesTheHeaderFieldsBeforeTheRawWords) {
  e2e::TempDir dir;
  dir.write("in.pgm", pgm_bytes(128, 128, some_plane()));
  ASSERT_EQ(run_tool(dir, {"import", "in.pgm", "x.im"}).status, 0);
  const std::vector<std::string> lines = e2e::split_lines(run_tool(dir, {"info", "x.im"}).out);
  const std::vector<std::string> named = {
      "holds:         an image of 128 rows of 128 grey pixels, a byte each",
      "records:       128 (the image's rows; word at 118)",
      "record length: 128 (bytes a row; word at 120)",
  };
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 5), named);
  const auto raw = std::find(lines.begin(), lines.end(), "word at 0:     0x0061");
  EXPECT_GT(raw - lines.begin(), 5);
}

// Files cut inside the 128-byte header: the words beyond the end read as
// 0, as the workbench reads them, so only a file that reaches the record
// length's low byte (offset 120) can say 128 and 128; it then holds no
// pixels, all of them reported missing.
TEST(ImTool, InfoAndExportOnFilesCutInsideTheHeader) {
  e2e::TempDir dir;
  dir.write("in.pgm", pgm_bytes(128, 128, some_plane()));
  ASSERT_EQ(run_tool(dir, {"import", "in.pgm", "x.im"}).status, 0);
  const std::string whole = dir.read("x.im");
  struct Case {
    std::size_t length;
    const char* refusal;   // empty: taken, every pixel missing
  };
  const Case cases[] = {
      {0, "header gives 0 records of 0 bytes"},     {1, "header gives 0 records of 0 bytes"},
      {118, "header gives 0 records of 0 bytes"},   {119, "header gives 128 records of 0 bytes"},
      {120, "header gives 128 records of 0 bytes"}, {121, ""},
      {127, ""},                                    {128, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    dir.write("cut.im", whole.substr(0, c.length));
    std::filesystem::remove(dir.file("cut.pgm"));
    ToolRun info = run_tool(dir, {"info", "cut.im"});
    ToolRun exported = run_tool(dir, {"export", "cut.im", "cut.pgm"});
    if (*c.refusal) {
      const std::string line = "halvoran-im: cut.im: not a 128 x 128 .im file (" + std::string(c.refusal) + ")\n";
      EXPECT_EQ(info.status, 1);
      EXPECT_EQ(info.err, line);
      EXPECT_EQ(info.out, "");
      EXPECT_EQ(exported.status, 1);
      EXPECT_EQ(exported.err, line);
      EXPECT_FALSE(dir.exists("cut.pgm"));
      continue;
    }
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("missing:       16384 pixels (read as 255)"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("min 255, max 255"), std::string::npos) << info.out;
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "halvoran-im: cut.im: missing 16384 pixels (read as 255)\n");
    EXPECT_EQ(dir.read("cut.pgm"), "P5\n128 128\n255\n" + std::string(128 * 128, '\xFF'));
  }
}

// A grey PNG written row by row with libpng, interlaced or not: black, or
// with pattern a value that differs from each neighbour's.
bool write_grey_png(const std::filesystem::path& path, uint32_t width, uint32_t height, bool interlaced,
                    bool pattern = false) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(width, 0);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int pass = png_set_interlace_handling(png); pass > 0; --pass)
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; pattern && x < width; ++x) row[x] = static_cast<png_byte>(x * 7 + y * 13);
      png_write_row(png, row.data());
    }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

// A small picture's header made to claim another size: the JPEG's frame
// (big-endian height and width), the GIF's screen and the BMP's header
// (little-endian width and height).
std::string claiming(std::string file, uint32_t width, uint32_t height) {
  auto put = [&file](std::size_t at, uint32_t v, int bytes, bool big) {
    for (int b = 0; b < bytes; ++b) file[at + b] = static_cast<char>(v >> (8 * (big ? bytes - 1 - b : b)) & 0xFF);
  };
  if (file.compare(0, 2, "\xFF\xD8") == 0) {
    const std::size_t sof = std::min(file.find("\xFF\xC0"), file.find("\xFF\xC2"));
    put(sof + 5, height, 2, true);
    put(sof + 7, width, 2, true);
  } else if (file.compare(0, 3, "GIF") == 0) {
    put(6, width, 2, false);
    put(8, height, 2, false);
  } else {
    put(18, width, 4, false);
    put(22, height, 4, false);
  }
  return file;
}

// An uncompressed grey TIFF header of that size, its strip never there.
std::string tiff_claiming(uint32_t width, uint32_t height) {
  std::string tif("II*\0\x08\0\0\0", 8);
  auto entry = [&tif](uint16_t tag, uint16_t type, uint32_t value) {
    for (uint32_t v : {uint32_t{tag} | uint32_t{type} << 16, 1u, value})
      for (int b = 0; b < 4; ++b) tif += static_cast<char>(v >> (8 * b) & 0xFF);
  };
  tif += std::string("\x06\0", 2);
  entry(256, 4, width);
  entry(257, 4, height);
  entry(258, 3, 8);
  entry(262, 3, 1);
  entry(273, 4, 200);
  entry(279, 4, width);
  return tif + std::string(4, '\0');
}

// A grey JPEG of a ramp across as libjpeg makes it: progressive (six
// scans) or sequential, Huffman- or arithmetic-coded.
std::string grey_jpeg(int width, int height, bool progressive, bool arithmetic) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  if (progressive) jpeg_simple_progression(&cinfo);
  cinfo.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) row[x] = static_cast<JSAMPLE>(x * 16);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

// The bounds the README states: 20,000 pixels a side, 4096 x 4096 pixels
// in all (JPEG aside); the first picture beyond each is refused by its size
// before it is decoded.
TEST(ImTool, PicturesBeyondTheBoundsAreRefusedAsTooLarge) {
  e2e::TempDir dir;
  const std::string seeds = std::string(HALVORAN_SOURCE_DIR) + "/fuzz/corpus/fuzz_import/";
  const std::string jpg = e2e::read_file(seeds + "grey.jpg"), gif = e2e::read_file(seeds + "rgb.gif");
  const std::string bmp = e2e::read_file(seeds + "rgb.bmp");
  dir.write("most.pgm", "P5\n4096 4096\n255\n" + std::string(4096u * 4096u, '\0'));
  dir.write("row.pgm", "P5\n20000 1\n255\n" + std::string(20000, '\0'));
  dir.write("more.pgm", std::string("P5\n4097 4096\n255\n"));
  dir.write("wider.pgm", std::string("P5\n20001 1\n255\n"));
  dir.write("vast.pgm", std::string("P5\n999999999 999999999\n255\n"));
  ASSERT_TRUE(write_grey_png(dir.file("most.png"), 4096, 4096, true));
  ASSERT_TRUE(write_grey_png(dir.file("more.png"), 4096, 4097, false));
  dir.write("wider.jpg", claiming(jpg, 20001, 8));
  dir.write("more.gif", claiming(gif, 4096, 4097));
  dir.write("more.bmp", claiming(bmp, 4097, 4096));
  dir.write("more.tif", tiff_claiming(4096, 4097));
  const std::vector<ImportCase> cases = {
      {"most.pgm", ""},
      {"row.pgm", ""},
      {"most.png", ""},
      {"more.pgm", "too large: 4097 x 4096"},
      {"wider.pgm", "too large: 20001 x 1"},
      {"vast.pgm", "too large: 999999999 x 999999999"},
      {"more.png", "too large: 4096 x 4097"},
      {"wider.jpg", "too large: 20001 x 8"},
      {"more.gif", "too large: 4096 x 4097"},
      {"more.bmp", "too large: 4097 x 4096"},
      {"more.tif", "too large: 4096 x 4097"},
  };
  expect_imports(dir, cases);
  // An interlaced picture, read pass by pass, gives the pixels of the same
  // picture written plainly.
  ASSERT_TRUE(write_grey_png(dir.file("plain.png"), 300, 200, false, true));
  ASSERT_TRUE(write_grey_png(dir.file("interlaced.png"), 300, 200, true, true));
  ASSERT_EQ(run_tool(dir, {"import", "--stretch", "plain.png", "plain.im"}).status, 0);
  ASSERT_EQ(run_tool(dir, {"import", "--stretch", "interlaced.png", "interlaced.im"}).status, 0);
  EXPECT_TRUE(dir.read("plain.im") == dir.read("interlaced.im"));
  ASSERT_TRUE(write_grey_png(dir.file("one.png"), 1, 1, true, true));   // passes 2 to 7 empty
  EXPECT_EQ(run_tool(dir, {"import", "one.png", "one.im"}).status, 0);
}

// A file padded after its end marker to exactly this many bytes.
std::string padded(std::string file, std::size_t size) {
  file.resize(size, '\0');
  return file;
}

std::string import_seed(const char* name) {
  return e2e::read_file(std::string(HALVORAN_SOURCE_DIR) + "/fuzz/corpus/fuzz_import/" + name);
}

// A JPEG is bounded by its work. One in a single scan, decoded a few rows
// at a time at the reduced scale: 150 million pixels in colour, any grey
// picture within the sides, whatever its file's length. One in several
// scans keeps its whole coefficients: 24 million pixels in colour, and 720
// million pixels times scans with each byte of the file counted as 30.
TEST(ImTool, JpegsAreBoundedByTheirWork) {
  e2e::TempDir dir;
  // Headers of these sizes over a small picture's data, which the library
  // decodes for as long as it lasts.
  dir.write("colour-most.jpg", claiming(import_seed("red.jpg"), 15000, 10000));
  dir.write("colour-more.jpg", claiming(import_seed("red.jpg"), 15000, 10001));
  dir.write("grey-sides.jpg", claiming(import_seed("grey.jpg"), 20000, 20000));
  dir.write("progressive-most.jpg", claiming(import_seed("ramp-progressive.jpg"), 6000, 4000));
  dir.write("progressive-more.jpg", claiming(import_seed("ramp-progressive.jpg"), 4001, 6000));
  // 2000 x 2000 pixels: from 2,000,000 bytes 165 scans, in 150 scans
  // 4,000,000 bytes.
  const std::string progressive = grey_jpeg(2000, 2000, true, false);
  const int scans = scans_in(progressive);
  dir.write("scans-most.jpg", padded(with_empty_scans(progressive, 165 - scans), 2000000));
  dir.write("scans-more.jpg", padded(with_empty_scans(progressive, 166 - scans), 2000000));
  dir.write("bytes-most.jpg", padded(with_empty_scans(progressive, 150 - scans), 4000000));
  dir.write("bytes-more.jpg", padded(with_empty_scans(progressive, 150 - scans), 4000001));
  // 30 times these bytes is beyond the bound by itself: a single scan has
  // no such bound.
  dir.write("progressive-long.jpg", padded(progressive, 24000000));
  dir.write("sequential-long.jpg", padded(grey_jpeg(2000, 2000, false, false), 24000000));
  expect_imports(dir, {
                          {"colour-most.jpg", ""},
                          {"colour-more.jpg", "too large: 15000 x 10001"},
                          {"grey-sides.jpg", ""},
                          {"progressive-most.jpg", ""},
                          {"progressive-more.jpg", "too large: 4001 x 6000"},
                          {"scans-most.jpg", ""},
                          {"scans-more.jpg", "too large: 2000 x 2000 in 166 scans"},
                          {"bytes-most.jpg", ""},
                          {"bytes-more.jpg", "too large: 2000 x 2000 in 150 scans"},
                          {"progressive-long.jpg", "too large: 2000 x 2000 in 1 scan"},
                          {"sequential-long.jpg", ""},
                      });
}

// A 16 x 16 grey TIFF of a ramp in that compression, by libtiff.
bool write_small_tiff(const std::filesystem::path& path, uint16_t compression) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16u);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 16u);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16u);
  bool ok = TIFFSetField(tif, TIFFTAG_COMPRESSION, compression) == 1;
  std::vector<uint8_t> row(16);
  for (int x = 0; x < 16; ++x) row[x] = static_cast<uint8_t>(x * 16);
  for (uint32_t y = 0; ok && y < 16; ++y) ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
  TIFFClose(tif);
  return ok;
}

// The codings that decode slowly for any data are bounded too: an
// arithmetic-coded JPEG by its file's length, a TIFF by taking only the
// compressions that are fast for any data.
TEST(ImTool, SlowCodingsAreRefusedBeyondTheirBounds) {
  e2e::TempDir dir;
  const std::string arithmetic = grey_jpeg(16, 16, false, true), huffman = grey_jpeg(16, 16, false, false);
  const std::size_t most = 4u << 20;   // the bytes after the end marker are never read
  dir.write("arith-most.jpg", arithmetic + std::string(most - arithmetic.size(), '\0'));
  dir.write("arith-more.jpg", arithmetic + std::string(most + 1 - arithmetic.size(), '\0'));
  dir.write("huffman-more.jpg", huffman + std::string(most + 1 - huffman.size(), '\0'));
  struct Tiff {
    const char* file;
    uint16_t compression;
  };
  const Tiff tiffs[] = {{"none.tif", COMPRESSION_NONE},         {"lzw.tif", COMPRESSION_LZW},
                        {"packbits.tif", COMPRESSION_PACKBITS}, {"deflate.tif", COMPRESSION_ADOBE_DEFLATE},
                        {"zstd.tif", COMPRESSION_ZSTD},         {"lzma.tif", COMPRESSION_LZMA},
                        {"jpeg.tif", COMPRESSION_JPEG}};
  for (const Tiff& t : tiffs) ASSERT_TRUE(write_small_tiff(dir.file(t.file), t.compression)) << t.file;
  expect_imports(dir, {
                          {"arith-most.jpg", ""},
                          {"huffman-more.jpg", ""},
                          {"arith-more.jpg", "too large: 16 x 16, arithmetic-coded in more than 4 MB"},
                          {"none.tif", ""},
                          {"lzw.tif", ""},
                          {"packbits.tif", ""},
                          {"deflate.tif", ""},
                          {"zstd.tif", ""},
                          {"lzma.tif", "TIFF compression LZMA is not read"},
                          {"jpeg.tif", "TIFF compression JPEG is not read"},
                      });
  // Each taken TIFF gives the ramp.
  ASSERT_EQ(run_tool(dir, {"import", "--stretch", "none.tif", "none.im"}).status, 0);
  for (const char* taken : {"lzw.tif", "packbits.tif", "deflate.tif", "zstd.tif"}) {
    ASSERT_EQ(run_tool(dir, {"import", "--force", "--stretch", taken, "o.im"}).status, 0);
    EXPECT_TRUE(dir.read("o.im") == dir.read("none.im")) << taken;
  }
}

}  // namespace

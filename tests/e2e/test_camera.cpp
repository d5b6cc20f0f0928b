// Snap with a camera, through the headless runner and GStreamer's test
// source: the picture fitted whole and grey as a picture file is, live
// updates, Enter and Esc, the overwrite question, `snap image`, every
// camera fault in its one message, the CAMERA configuration line and
// --camera, and no camera library loaded by a run that uses no camera.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/runner.h"
#include "support/sample_data.h"

namespace fs = std::filesystem;

namespace {

// The keys from the title box to Snap at the menu bar.
const std::string kToSnap = "Esc Esc \"s\" ";

e2e::Run snap_run(const e2e::TempDir& dir, const std::string& source, const std::string& keys,
                  const std::vector<std::string>& args = {}) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Options o;
  o.runner_options = {"--camera", source};
  return e2e::run(dir, keys, args, o);
}

// The plane of a written .im file.
std::string plane_of(const fs::path& file) {
  std::string im = e2e::read_file(file);
  return im.size() == 128 + 128 * 128 ? im.substr(128) : std::string();
}

// What a 4:3 picture of one grey value fitted whole looks like: rows 16 to
// 111 of that value, black above and below.
std::string fitted_solid(unsigned char value) {
  std::string plane(128 * 128, '\0');
  for (int y = 16; y < 112; ++y) plane.replace(static_cast<std::size_t>(y) * 128, 128, 128, static_cast<char>(value));
  return plane;
}

// The left window's pixels on a capture.
std::vector<e2e::Rgb> left_window(const e2e::Image& shot) {
  std::vector<e2e::Rgb> pixels;
  for (int y = 20; y < 148; ++y)
    for (int x = 0; x < 128; ++x) pixels.push_back(shot.pixel(x, y));
  return pixels;
}

struct SolidCase {
  const char* name;
  const char* source;
  unsigned char grey;   // the luma of its colour
};
const SolidCase kSolids[] = {
    {"White", "videotestsrc pattern=white", 255},
    {"Black", "videotestsrc pattern=black", 0},
    {"Red", "videotestsrc pattern=red", 76},
    {"Grey", "videotestsrc pattern=solid-color foreground-color=0xff808080", 128},
};

class SolidColour : public ::testing::TestWithParam<SolidCase> {};

TEST_P(SolidColour, EnterKeepsTheFittedGreyPlaneExactly) {
  e2e::TempDir dir;
  e2e::Run r = snap_run(dir, GetParam().source, kToSnap + "Enter F3 \"out.im\" Enter A-X");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.screen_has("SOURCE: SNAP1.IM")) << r.screen();
  EXPECT_EQ(plane_of(dir.file("out.im")), fitted_solid(GetParam().grey));
}

TEST_P(SolidColour, SnapImageStatementPutsThePlaneWithoutALiveView) {
  e2e::TempDir dir;
  dir.write("t.scr", "snap image\nwrite image out.im\n");
  e2e::Run r = snap_run(dir, GetParam().source, "A-X", {"t.scr"});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.screen_has("Error at")) << r.screen();
  EXPECT_EQ(plane_of(dir.file("out.im")), fitted_solid(GetParam().grey));
}

INSTANTIATE_TEST_SUITE_P(Camera, SolidColour, ::testing::ValuesIn(kSolids),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraLiveView, MovingPatternUpdatesTheLeftWindowWithEveryPicture) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::Options o;
  o.runner_options = {"--camera", "videotestsrc pattern=ball"};
  std::string keys = kToSnap;
  for (const char* shot : {"a.png", "b.png", "c.png"}) keys += std::string("@shot ") + dir.meta.string() + "/" + shot + " ";
  keys += "@text " + dir.meta.string() + "/live.txt Esc A-X";
  e2e::Run r = e2e::run(dir, keys, {}, o);
  EXPECT_EQ(r.status, 0);
  auto a = left_window(e2e::read_png(dir.meta / "a.png"));
  auto b = left_window(e2e::read_png(dir.meta / "b.png"));
  auto c = left_window(e2e::read_png(dir.meta / "c.png"));
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(left_window(r.shot), c);   // Esc took the live picture away
  std::string live = e2e::read_file(dir.meta / "live.txt");
  EXPECT_NE(live.find("Enter keeps the picture, Esc leaves"), std::string::npos) << live;
}

// Shift-F1 shows Snap's help page and the view goes on; Alt-X leaves the
// program from the view as from any dialog.
TEST(CameraLiveView, HelpAndAltXWorkAsInAnyDialog) {
  e2e::TempDir dir;
  std::string help = dir.meta.string() + "/help.txt", after = dir.meta.string() + "/after.txt";
  e2e::Run r = snap_run(dir, "videotestsrc pattern=ball",
                        kToSnap + "S-F1 @text " + help + " Esc @text " + after + " A-X");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.logged("exit 0"));
  EXPECT_NE(e2e::read_file(help).find("SNAP"), std::string::npos) << e2e::read_file(help);
  EXPECT_NE(e2e::read_file(after).find("Enter keeps the picture"), std::string::npos) << e2e::read_file(after);
}

TEST(CameraLiveView, EscLeavesBuffersAndLeftWindowAsTheyWere) {
  e2e::TempDir dir;
  fs::copy_file(sample_data::image("coins.im"), dir.file("coins.im"));
  std::string before = dir.meta.string() + "/before.png";
  e2e::Run r = snap_run(dir, "videotestsrc pattern=white", "@shot " + before + " \"s\" Esc A-X", {"coins.im"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.screen_has("SOURCE: COINS.IM")) << r.screen();
  EXPECT_EQ(left_window(r.shot), left_window(e2e::read_png(before)));
}

struct OverwriteCase {
  const char* name;
  const char* answer;
  const char* shown;       // the buffer shown afterwards
  bool white_kept;         // the current buffer holds the camera's (white) picture
  const char* next;        // the buffer F4 shows then
};
const OverwriteCase kOverwrites[] = {
    {"YesOverwrites", "\"y\"", "SNAP1.IM", true, "SNAP1.IM"},
    {"NoTakesANewBuffer", "\"n\"", "SNAP1.IM", true, "COINS.IM"},
    {"EscKeepsTheBuffer", "Esc", "COINS.IM", false, "COINS.IM"},
};

class SnapOverwrite : public ::testing::TestWithParam<OverwriteCase> {};

// A buffer holding an image is asked about, as Load Image asks; the next
// buffer (F4) tells whether the picture took a new one.
TEST_P(SnapOverwrite, AnImageInTheBufferIsAskedAbout) {
  e2e::TempDir dir;
  fs::copy_file(sample_data::image("coins.im"), dir.file("coins.im"));
  std::string ask = dir.meta.string() + "/ask.txt";
  std::string shown = dir.meta.string() + "/shown.txt";
  e2e::Run r = snap_run(dir, "videotestsrc pattern=white",
                        std::string("\"s\" Enter @text ") + ask + " " + GetParam().answer +
                            " F3 \"out.im\" Enter @text " + shown + " F4 A-X",
                        {"coins.im"});
  EXPECT_EQ(r.status, 0);
  std::string question = e2e::read_file(ask);
  EXPECT_NE(question.find("Image Exists in Buffer"), std::string::npos) << question;
  EXPECT_NE(question.find("Overwrite? [y/n/ESC]"), std::string::npos) << question;
  EXPECT_NE(e2e::read_file(shown).find(std::string("SOURCE: ") + GetParam().shown), std::string::npos);
  EXPECT_TRUE(r.screen_has(std::string("SOURCE: ") + GetParam().next)) << r.screen();
  std::string saved = plane_of(dir.file("out.im"));
  if (GetParam().white_kept) EXPECT_EQ(saved, fitted_solid(255));
  else EXPECT_EQ(saved, plane_of(sample_data::image("coins.im")));
}

INSTANTIATE_TEST_SUITE_P(Camera, SnapOverwrite, ::testing::ValuesIn(kOverwrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraLiveView, WithoutADisplaySnapTakesOnePictureAtOnce) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigNone);
  e2e::Options o;
  o.runner_options = {"--camera", "videotestsrc pattern=white"};
  e2e::Run r = e2e::run(dir, "Esc \"s\" F3 \"out.im\" Enter A-X", {}, o);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("SNAP1.IM"), std::string::npos) << r.out;
  EXPECT_EQ(plane_of(dir.file("out.im")), fitted_solid(255));
}

TEST(CameraNames, EachKeptPictureIsTheNextSnap) {
  e2e::TempDir dir;
  e2e::Run r = snap_run(dir, "videotestsrc pattern=white", kToSnap + "Enter \"s\" Enter \"n\" A-B @text " +
                                                               dir.meta.string() + "/list.txt Esc A-X");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.screen_has("SOURCE: SNAP2.IM")) << r.screen();
  std::string list = e2e::read_file(dir.meta / "list.txt");
  EXPECT_NE(list.find("SNAP1.IM"), std::string::npos) << list;
}

// A session's recording takes a kept picture as `snap image`, which cannot
// replay the same picture; a view left with Esc changed nothing.
TEST(CameraRecording, AKeptPictureIsRecordedAsSnapImageNotExact) {
  for (const char* end : {"Enter", "Esc"}) {
    SCOPED_TRACE(end);
    e2e::TempDir dir;
    dir.write("halvoran.cfg", e2e::kConfigVga64);
    e2e::Options o;
    o.runner_options = {"--camera", "videotestsrc", "--record", "rec.scr"};
    e2e::run(dir, kToSnap + end + " A-X", {}, o);
    std::string rec = e2e::read_file(dir.file("rec.scr"));
    bool kept = std::string(end) == "Enter";
    EXPECT_EQ(rec.find("\nsnap image\r\n") != std::string::npos, kept) << rec;
    EXPECT_EQ(rec.find("Replays exactly: yes") != std::string::npos, !kept) << rec;
  }
}

struct FaultCase {
  const char* name;
  const char* source;
  const char* message;
};
// Sources that fail as a camera can: a device path that is not there, a
// source that is no element, one that ends in a sink, one that ends
// before its first picture.
const FaultCase kFaults[] = {
    {"MissingDevice", "v4l2src device=/dev/halvoran-no-such-video", "No Such Camera Device"},
    {"MissingFile", "filesrc location=/nonexistent/halvoran.mjpg ! jpegdec", "No Such Camera Device"},
    {"NoSuchElement", "halvoran-no-such-element", "Camera Source Not Understood"},
    {"EndsInASink", "videotestsrc ! fakesink", "Camera Source Not Understood"},
    {"NoPicture", "videotestsrc num-buffers=0", "Camera Gave No Picture"},
};

class CameraFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CameraFaults, SnapSaysWhichInOneMessageAndTheSessionGoesOn) {
  e2e::TempDir dir;
  fs::copy_file(sample_data::image("coins.im"), dir.file("coins.im"));
  std::string box = dir.meta.string() + "/box.txt";
  e2e::Run r = snap_run(dir, GetParam().source, "\"s\" @text " + box + " Esc A-X", {"coins.im"});
  EXPECT_EQ(r.status, 0);
  std::string shown = e2e::read_file(box);
  EXPECT_NE(shown.find(GetParam().message), std::string::npos) << shown;
  EXPECT_FALSE(r.screen_has(GetParam().message)) << r.screen();
  EXPECT_TRUE(r.screen_has("SOURCE: COINS.IM")) << r.screen();
}

TEST_P(CameraFaults, SnapImageStatementIsRejectedWithTheSameMessage) {
  e2e::TempDir dir;
  dir.write("t.scr", "snap image\nwrite image out.im\n");
  std::string box = dir.meta.string() + "/box.txt", error = dir.meta.string() + "/error.txt";
  snap_run(dir, GetParam().source, "@text " + box + " Esc @text " + error + " Esc A-X", {"t.scr"});
  std::string shown = e2e::read_file(box);
  EXPECT_NE(shown.find(GetParam().message), std::string::npos) << shown;
  EXPECT_NE(e2e::read_file(error).find("Error at"), std::string::npos) << e2e::read_file(error);
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraLiveView, AStreamThatStopsIsToldAndNothingIsLost) {
  e2e::TempDir dir;
  fs::copy_file(sample_data::image("coins.im"), dir.file("coins.im"));
  std::string keys = "\"s\" ";
  for (int i = 0; i < 8; ++i) keys += "@text " + dir.meta.string() + "/t" + std::to_string(i) + ".txt ";
  e2e::Run r = snap_run(dir, "videotestsrc num-buffers=3", keys + "Esc F3 \"out.im\" Enter A-X", {"coins.im"});
  EXPECT_EQ(r.status, 0);
  std::string last = e2e::read_file(dir.meta / "t7.txt");
  EXPECT_NE(last.find("Camera Stream Stopped"), std::string::npos) << last;
  EXPECT_TRUE(r.screen_has("SOURCE: COINS.IM")) << r.screen();
  EXPECT_EQ(plane_of(dir.file("out.im")), plane_of(sample_data::image("coins.im")));
}

TEST(CameraAbsent, SnapAndTheStatementGiveTheSystemsAnswer) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  // The statement after it is where the rejection is told.
  dir.write("t.scr", "snap image\nwrite image out.im\n");
  std::string box = dir.meta.string() + "/box.txt";
  e2e::run(dir, kToSnap + "@text " + box + " Esc A-X");
  EXPECT_NE(e2e::read_file(box).find("Camera Not Supported in Halvoran"), std::string::npos);
  std::string error = dir.meta.string() + "/error.txt";
  e2e::run(dir, "@text " + box + " Esc @text " + error + " Esc A-X", {"t.scr"});
  EXPECT_NE(e2e::read_file(box).find("Camera Not Supported in Halvoran"), std::string::npos);
  EXPECT_NE(e2e::read_file(error).find("Error at"), std::string::npos) << e2e::read_file(error);
}

TEST(CameraAbsent, AProgramWithoutItsModuleSaysSo) {
  e2e::TempDir dir;
  // The runner alone, without the module that lies beside it in the build.
  fs::copy_file(e2e::headless_binary(), dir.meta / "halvoran-headless");
  e2e::Options o;
  o.binary = (dir.meta / "halvoran-headless").string();
  o.runner_options = {"--camera", "videotestsrc"};
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  std::string box = dir.meta.string() + "/box.txt";
  e2e::run(dir, kToSnap + "@text " + box + " Esc A-X", {}, o);
  EXPECT_NE(e2e::read_file(box).find("Camera Module Cannot Be Loaded"), std::string::npos);
}

// The configuration's CAMERA line keeps its blanks, equal signs and case;
// Write config writes it back, and --camera goes over it.
TEST(CameraSetting, ConfigurationLineIsUsedAndWrittenBack) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", "Halvoran V1.7\nDISPLAY = VGA64\ncamera = videotestsrc pattern=solid-color "
                            "foreground-color=0xffFFFFFF\r\n");
  e2e::run(dir, kToSnap + "Enter F3 \"out.im\" Enter A-O \"w\" Enter A-X");
  EXPECT_EQ(plane_of(dir.file("out.im")), fitted_solid(255));
  std::string written = e2e::read_file(dir.file("halvoran.cfg"));
  EXPECT_NE(written.find("\r\nCAMERA = videotestsrc pattern=solid-color foreground-color=0xffFFFFFF\r\n"),
            std::string::npos)
      << written;

  e2e::Options o;
  o.runner_options = {"--camera", "videotestsrc pattern=black"};
  e2e::run(dir, kToSnap + "Enter F3 \"out.im\" Enter \"y\" A-X", {}, o);
  EXPECT_EQ(plane_of(dir.file("out.im")), fitted_solid(0));
}

TEST(CameraSetting, WriteConfigWithoutACameraWritesNoLine) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  e2e::run(dir, "Esc Esc A-O \"w\" Enter A-X");
  std::string written = e2e::read_file(dir.file("halvoran.cfg"));
  EXPECT_NE(written.find("PRINTER = LPT1\r\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("CAMERA"), std::string::npos) << written;
}

TEST(CameraSetting, EmptyCameraOptionIsRefused) {
  e2e::TempDir dir;
  e2e::Process p = e2e::run_process({e2e::headless_binary(), "--camera=", "--type", "A-X"}, dir.path);
  EXPECT_EQ(p.status, 2);
  EXPECT_NE(p.err.find("--camera takes a GStreamer source"), std::string::npos) << p.err;
}

// Which shared libraries a run loaded, as the dynamic loader tells.
std::string loaded_libraries(const e2e::TempDir& dir, const std::vector<std::string>& options, const char* keys) {
  std::vector<std::string> argv = {e2e::headless_binary()};
  argv.insert(argv.end(), options.begin(), options.end());
  for (const char* a : {"--type", keys}) argv.push_back(a);
  return e2e::run_process(argv, dir.path, "", {"LD_DEBUG=files"}).err;
}

TEST(CameraLoading, ARunWithoutACameraLoadsNoGStreamerLibrary) {
  e2e::TempDir dir;
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  std::string without = loaded_libraries(dir, {}, "Esc Esc \"s\" Esc A-X");
  EXPECT_NE(without.find("file=libc.so"), std::string::npos) << "the loader's report is missing";
  EXPECT_EQ(without.find("libgst"), std::string::npos);
  // A camera set up but not used loads none either; its first use does.
  EXPECT_EQ(loaded_libraries(dir, {"--camera", "videotestsrc"}, "Esc A-X").find("libgst"), std::string::npos);
  EXPECT_NE(loaded_libraries(dir, {"--camera", "videotestsrc"}, "Esc Esc \"s\" Esc A-X").find("libgstreamer"),
            std::string::npos);
}

}  // namespace

// Printing the screen: both images on the page as negatives, planes and
// screen as before afterwards, the printer port, and the printer that is
// not ready.
#include "services/print_screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/png_file.h"
#include "platform/video.h"
#include "services_fixture.h"

using namespace services_test;

namespace {

class PrintScreen : public ServicesTest {
 protected:
  // The RGB of a grey value on the VGA64 grey ramp.
  static int grey_rgb(int v) { return dac_to_8bit(v / 4); }

  std::vector<uint8_t> page(const std::string& name) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    std::string error;
    EXPECT_TRUE(png_read_rgb(name, rgb, w, h, error)) << error;
    EXPECT_EQ(w, 320);
    return rgb;
  }
  static int red_at(const std::vector<uint8_t>& rgb, int x, int y) {
    return rgb.empty() ? -1 : rgb[static_cast<std::size_t>((y * 320 + x) * 3)];
  }
};

TEST_F(PrintScreen, PrintsBothImagesAsNegativesAndPutsThemBack) {
  ASSERT_EQ(newbuffer(), 1);
  ImagePlane* left = Ring.current->plane;
  for (int i = 0; i < kPlaneBytes; ++i) {
    left[i] = static_cast<uint8_t>(i % 2 ? 200 : 0);
    App.ResultImage[i] = static_cast<uint8_t>(i % 3 ? 40 : 255);
  }
  Ring.current->state = 1;
  App.ResultValid = 1;
  pblock(App.LeftWindow, left);
  pblock(App.RightWindow, App.ResultImage);
  dpoint(App.RightWindow, 5, 5, 128);   // an overlay on the result
  std::vector<uint8_t> left_before(left, left + kPlaneBytes), right_before(App.ResultImage, App.ResultImage + kPlaneBytes);
  std::vector<uint8_t> screen_before = probe::screen();

  print_screen();
  std::vector<uint8_t> rgb = page("lpt1-0001.png");
  // Left window at (0, 20): pixel 0 was 0, pixel 1 was 200.
  EXPECT_EQ(red_at(rgb, 0, 20), grey_rgb(255));
  EXPECT_EQ(red_at(rgb, 1, 20), grey_rgb(55));
  // Right window at (192, 20): pixel 0 was 255, pixel 1 was 40.
  EXPECT_EQ(red_at(rgb, 192, 20), grey_rgb(0));
  EXPECT_EQ(red_at(rgb, 193, 20), grey_rgb(215));

  EXPECT_EQ(std::vector<uint8_t>(left, left + kPlaneBytes), left_before);
  EXPECT_EQ(std::vector<uint8_t>(App.ResultImage, App.ResultImage + kPlaneBytes), right_before);
  EXPECT_EQ(probe::screen(), screen_before);
  EXPECT_EQ(MenuBar[kMenuImages].remembered, 2);
  EXPECT_EQ(test_host::events(), std::vector<std::string>{"print lpt1-0001.png"});
}

TEST_F(PrintScreen, WithoutImagesTheScreenIsPrintedAsItIs) {
  dtext(1, 1, "File", App.TextColour);
  App.PrinterPort = 1;
  std::vector<uint8_t> shown(static_cast<std::size_t>(320 * 200 * 3));
  vid_screen_rgb(shown.data());
  print_screen();
  EXPECT_EQ(page("lpt2-0001.png"), shown);
  EXPECT_FALSE(std::filesystem::exists("lpt1-0001.png"));
}

TEST_F(PrintScreen, PrinterNotReadyInvertsNothing) {
  ASSERT_EQ(newbuffer(), 1);
  std::memset(Ring.current->plane, 7, kPlaneBytes);
  Ring.current->state = 1;
  // A current folder that was removed: no page file can be created.
  ::mkdir("gone", 0755);
  ASSERT_EQ(::chdir("gone"), 0);
  ::rmdir((folder.path + "/gone").c_str());
  feed::keys({kEnter});
  print_screen();
  ASSERT_EQ(::chdir(folder.path.c_str()), 0);
  ASSERT_EQ(feed::shots().size(), 1u);
  EXPECT_EQ(probe::cells(feed::shots()[0], 14, 10, 20), "Printer is Not Ready");
  EXPECT_EQ(Ring.current->plane[100], 7);
  EXPECT_TRUE(test_host::events().empty());
  EXPECT_EQ(MenuBar[kMenuImages].remembered, 2);
}

TEST_F(PrintScreen, NothingWithTheDisplayOff) {
  App.DisplayOn = 0;
  print_screen();
  EXPECT_FALSE(std::filesystem::exists("lpt1-0001.png"));
  EXPECT_EQ(MenuBar[kMenuImages].remembered, 1);
}

}  // namespace

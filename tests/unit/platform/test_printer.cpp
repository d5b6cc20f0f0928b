// The printer: numbered page files per port, a printer that is not ready.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/png_file.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace {
bool present(const char* name) {
  struct stat st;
  return ::stat(name, &st) == 0;
}
}  // namespace

TEST(Printer, PagesAreNumberedPngFilesPerPort) {
  TempFolder tmp;
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeVga));
  vid_put_pixel(3, 4, 15);
  std::ofstream("lpt1-0002.png") << "taken";            // a gap is filled, a taken number skipped
  EXPECT_EQ(printer_status(0), 0x90);
  EXPECT_TRUE(printer_print_screen(0));
  EXPECT_TRUE(printer_print_screen(0));
  EXPECT_TRUE(printer_print_screen(1));
  EXPECT_TRUE(present("lpt1-0001.png"));
  EXPECT_TRUE(present("lpt1-0003.png"));
  EXPECT_TRUE(present("lpt2-0001.png"));
  EXPECT_FALSE(present("lpt1-0004.png"));
  EXPECT_EQ(test_host::events(),
            (std::vector<std::string>{"print lpt1-0001.png", "print lpt1-0003.png", "print lpt2-0001.png"}));
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(png_read_rgb("lpt1-0003.png", rgb, w, h, error)) << error;
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(rgb[(4 * 320 + 3) * 3], 255);
  EXPECT_EQ(rgb[0], 0);
}

// Asking whether the printer is ready makes no page, not even for a moment:
// a probe cut off by a signal would have left an empty one.
TEST(Printer, TheReadinessProbeCreatesNoFile) {
  TempFolder tmp;
  test_host::install();
  int watch = ::inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, ".", IN_CREATE), 0);
  EXPECT_EQ(printer_status(0), 0x90);
  EXPECT_EQ(printer_status(1), 0x90);
  char events[4096];
  EXPECT_LT(::read(watch, events, sizeof events), 0);   // nothing to read: nothing was created
  ::close(watch);
}

TEST(Printer, NotReadyWhenThePageCannotBeWritten) {
  TempFolder tmp;
  test_host::install();
  // A current folder that was removed: nothing can be created in it, not even by root.
  ::mkdir("gone", 0755);
  ASSERT_EQ(::chdir("gone"), 0);
  ::rmdir((tmp.path + "/gone").c_str());
  EXPECT_EQ(printer_status(0), 0x29);
  EXPECT_EQ(printer_status(1) & 1, 1);                  // the time-out bit
  EXPECT_FALSE(printer_print_screen(0));
  EXPECT_TRUE(test_host::events().empty());
}

// A page that does not fit on the disk leaves no file, no truncated page
// and no temporary; with room the same page is written whole.
TEST(Printer, PageThatDoesNotFitLeavesNothingBehind) {
  TempFolder tmp;
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeVga));
  // Noise, so that the page compresses to far more than the space given.
  for (uint32_t i = 0; i < 320 * 200; ++i) vid_put_pixel(i % 320, i / 320, static_cast<uint8_t>(i * 2654435761u >> 13));
  for (long space : {0L, 100L, 3000L}) {
    dos_set_disk_space(space);
    EXPECT_FALSE(printer_print_screen(0)) << space;
    dos_set_disk_space(-1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 0) << space;
  }
  EXPECT_TRUE(test_host::events().empty());
  EXPECT_TRUE(printer_print_screen(0));
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  std::string error;
  EXPECT_TRUE(png_read_rgb("lpt1-0001.png", rgb, w, h, error)) << error;
}

TEST(Printer, UnknownPortIsNotReady) {
  TempFolder tmp;
  EXPECT_EQ(printer_status(2) & 1, 1);
  EXPECT_FALSE(printer_print_screen(5));
}

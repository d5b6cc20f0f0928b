// The texts an operation shows only while it runs: the status box of each
// operation and file transfer, and the progress line of the contrast
// stretch and the region analysis. Nothing waits for a key meanwhile, so
// this test binary is linked with status_box and print_at wrapped
// (-Wl,--wrap, see tests/CMakeLists.txt): each call goes to the program's
// own function, then the wrapper reads the screen as the user sees it.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "images/imfile.h"
#include "ops/op_commands.h"
#include "support/im_files.h"
#include "support/screen_text.h"
#include "support/system_state.h"
#include "support/temp_folder.h"

namespace {
std::vector<std::string>& status_rows() { static std::vector<std::string> r; return r; }
std::vector<std::string>& message_rows() { static std::vector<std::string> r; return r; }
}  // namespace

// The program's functions, reached through the linker's --wrap names.
extern "C" void __real__Z10status_boxPKcz(const char* format, ...);
extern "C" int __real__Z8print_atiiPKcz(int col1, int row1, const char* format, ...);

// The status box's text row (14) after every status box drawn.
extern "C" void __wrap__Z10status_boxPKcz(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  __real__Z10status_boxPKcz("%s", text);
  if (text[0]) status_rows().push_back(screen_text::two_colour_cells(14, 1, 40));
}

// The message row (23) after everything written there.
extern "C" int __wrap__Z8print_atiiPKcz(int col1, int row1, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  int n = __real__Z8print_atiiPKcz(col1, row1, "%s", text);
  if (row1 == 23) message_rows().push_back(screen_text::cells(23, 1, 40));
  return n;
}

namespace {

bool shown(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

std::string listed(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) out += "[" + r + "]\n";
  return out;
}

// The VGA display with one ramp image current and nothing recorded yet.
void start() {
  system_state::reset(true);
  ASSERT_EQ(newbuffer(), 1);
  for (int i = 0; i < kPlaneBytes; ++i) Ring.current->plane[i] = static_cast<uint8_t>(i % 251);
  Ring.current->state = 1;
  namebuffer("RAMP.IM");
  status_rows().clear();
  message_rows().clear();
}

TEST(StatusTexts, EachOperationShowsItsStatusWhileItRuns) {
  const struct { const char* name; std::function<int()> run; const char* text; } cases[] = {
      {"average", averagecmd, " Averaging Image..."},
      {"sharpen", enhancecmd, " Enhancing Image..."},
      {"roberts", robertscmd, "Calculating Gradient..."},
      {"horizgrad", horizgradcmd, "Calculating Gradient..."},
      {"vertgrad", vertgradcmd, "Calculating Gradient..."},
      {"sobel", sobelcmd, "Calculating Sobel..."},
      {"prewitt", prewittcmd, "Calculating Prewitt..."},
      {"log", logcmd, "Calculating Image Log..."},
      {"stretch", [] { return stretchcmd(0); }, " Stretching Image..."},
  };
  for (const auto& c : cases) {
    start();
    EXPECT_EQ(c.run(), 1) << c.name;
    EXPECT_TRUE(shown(status_rows(), c.text)) << c.name << " showed\n" << listed(status_rows());
    // The box is gone afterwards.
    EXPECT_EQ(screen_text::two_colour_cells(14, 1, 40).find(c.text), std::string::npos) << c.name;
  }
}

TEST(StatusTexts, NothingWithInformOff) {
  start();
  App.InformFlag = 0;
  EXPECT_EQ(averagecmd(), 1);
  EXPECT_FALSE(shown(status_rows(), "Averaging")) << listed(status_rows());
}

TEST(StatusTexts, StretchAndContourCountThePercentOnTheMessageRow) {
  const struct { const char* name; std::function<int()> run; } cases[] = {
      {"stretch", [] { return stretchcmd(0); }},
      {"contour", [] { return contourcmd(0); }},
  };
  for (const auto& c : cases) {
    start();
    EXPECT_EQ(c.run(), 1) << c.name;
    ASSERT_FALSE(message_rows().empty()) << c.name;
    EXPECT_EQ(message_rows().front().substr(1, 21), "Percent Analyzed = 0%") << c.name;
    EXPECT_TRUE(shown(message_rows(), "Percent Analyzed = 50%")) << c.name << "\n" << listed(message_rows());
    // The row is blank again at the end.
    EXPECT_EQ(screen_text::cells(23, 1, 40), std::string(40, ' ')) << c.name;
  }
}

TEST(StatusTexts, SavingAndReadingAnImageNameTheFile) {
  TempFolder folder;
  start();
  saveimage("out.im", Ring.current->plane);
  EXPECT_TRUE(shown(status_rows(), "Writing out.im")) << listed(status_rows());
  ASSERT_TRUE(std::filesystem::exists("out.im"));
  status_rows().clear();
  test_host::type("y");   // overwrite the image in the buffer
  readfile("OUT.IM", "out.im", 0, 0);
  EXPECT_TRUE(shown(status_rows(), "Reading OUT.IM")) << listed(status_rows());
}

}  // namespace

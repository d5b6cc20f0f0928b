// The image-file commands: the two loads, the Directory command and the
// saves, with the prompts answered from the test host's keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/menu_table.h"
#include "images/file_commands.h"
#include "images/ring.h"
#include "platform/dos_path.h"
#include "platform/heap.h"
#include "support/im_files.h"
#include "support/screen_text.h"
#include "support/system_state.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace {

using im_files::bytes_of;
using im_files::pattern_plane;

// A valid image file whose pixels all hold one grey.
void write_image(const fs::path& path, uint8_t grey) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  im_files::write(path, im_files::uniform(grey));
}

// The loads run with the display on, as the dialogs draw on the screen.
struct LoadCommands : ::testing::Test {
  void SetUp() override {
    system_state::reset(true);
    ASSERT_EQ(newbuffer(), 1);
  }
  void TearDown() override { dos_map_drive('E', ""); }
  TempFolder folder;
};

// The saves run with the display off: their messages reach the console capture.
struct WriteCommands : ::testing::Test {
  void SetUp() override { system_state::reset(false); }
  void TearDown() override {
    heap_set_limit(0);
    while (Ring.count > 0) closebuffer(0);
  }
  // A buffer holding a known image, as after a load.
  void buffer_with(const std::vector<uint8_t>& plane, const char* name) { ASSERT_TRUE(system_state::add_buffer(plane, name)); }
  bool said(const std::string& text) const { return test_host::console().find(text) != std::string::npos; }

  TempFolder folder;
  fs::path dir = folder.path;
};

}  // namespace

TEST_F(LoadCommands, ReadCurrentLoadsAndRemembersLoadImage) {
  write_image("a.im", 10);
  MenuBar[kMenuFile].remembered = 5;
  open_box(10, 0, 40, 29);
  test_host::type("\r");
  readcurrent();
  EXPECT_EQ(window_depth(), 0);
  EXPECT_EQ(Ring.count, 1);
  EXPECT_EQ(Ring.current->state, 1);
  EXPECT_EQ(MenuBar[kMenuFile].remembered, 1);
}

TEST_F(LoadCommands, ReadNewLoadsIntoANewBuffer) {
  write_image("a.im", 10);
  ImageBuffer* old = Ring.current;
  test_host::type("\r");
  readnew();
  EXPECT_EQ(Ring.count, 2);
  EXPECT_NE(Ring.current, old);
  EXPECT_STREQ(Ring.current->name, "A.IM");
  EXPECT_EQ(MenuBar[kMenuFile].remembered, 1);
}

TEST_F(LoadCommands, ReadNewCancelledLeavesTheRingAsItWas) {
  // Three buffers with the middle one current: cancelling must give back
  // that one, not the first of the ring.
  ASSERT_EQ(newbuffer(), 1);
  ASSERT_EQ(newbuffer(), 1);
  nextbuffer();
  nextbuffer();
  ImageBuffer* current = Ring.current;
  ImageBuffer* first = Ring.first;
  ASSERT_NE(current, first);
  long used = static_cast<long>(heap_in_use());
  test_host::type("\x1b");
  readnew();
  EXPECT_EQ(Ring.count, 3);
  EXPECT_EQ(Ring.current, current);
  EXPECT_EQ(Ring.first, first);
  EXPECT_EQ(static_cast<long>(heap_in_use()), used);
}

TEST_F(LoadCommands, ReadNewWithoutMemorySaysSo) {
  heap_set_limit(heap_in_use() + 12000);   // a record and the message box, but no plane
  test_host::type(" ");
  readnew();
  heap_set_limit(0);
  EXPECT_EQ(Ring.count, 1);
  EXPECT_FALSE(kb_hit());   // the message box took the key
}

TEST_F(LoadCommands, DirectorySetsTheNextInputNameAndLoadsNothing) {
  write_image("data/a.im", 10);
  write_image("other/b.im", 20);
  set_text(App.CurrentPath, "data");
  struct Case { std::string answer; std::string input_name; };
  const Case cases[] = {
      {"*.im", "A.IM"},                 // a single match still opens the list
      {"e:*.im", "e:B.IM"},
  };
  dos_map_drive('E', (folder.path + "/other").c_str());
  for (const Case& c : cases) {
    test_host::type(c.answer + "\r");
    test_host::type("\r");
    EXPECT_EQ(directorycmd(), 2);
    EXPECT_FALSE(kb_hit()) << c.answer;
    EXPECT_EQ(std::string(App.InputName), c.input_name);
    EXPECT_EQ(Ring.current->state, 0);
  }
  test_host::type("\x1b");
  set_text(App.InputName, "KEEP.IM");
  EXPECT_EQ(directorycmd(), 2);
  EXPECT_STREQ(App.InputName, "KEEP.IM");
}

TEST_F(LoadCommands, DirectoryAsksForTheFileNamePattern) {
  static std::string message_row;
  Host.wait_key = [] {
    message_row = screen_text::two_colour_cells(23, 1, 40);
    test_host::type("\x1b");
  };
  EXPECT_EQ(directorycmd(), 2);
  EXPECT_EQ(message_row.substr(1, 15), "Enter Filename ") << message_row;
}

TEST_F(WriteCommands, WriteCommandsNeedAnImageAndTakeTheTypedName) {
  test_host::type("  ");
  writeleft();
  EXPECT_TRUE(said("No Image to Write"));
  writeright();
  EXPECT_TRUE(said("No Image In Right Window"));
  EXPECT_EQ(MenuBar[kMenuFile].remembered, 2);

  std::vector<uint8_t> left = pattern_plane(11), right = pattern_plane(12);
  buffer_with(left, "LEFT.IM");
  test_host::type("left.im\r");
  writeleft();
  EXPECT_EQ(bytes_of(dir / "left.im"), im_files::file(left));

  std::vector<uint8_t> result_plane = right;
  App.ResultImage = result_plane.data();
  App.ResultValid = 1;
  test_host::type("r.im\r");
  writeright();
  EXPECT_EQ(bytes_of(dir / "r.im"), im_files::file(right));

  test_host::type("\x1b");   // Escape at the prompt writes nothing
  writeright();
  EXPECT_EQ(TempFolder::names_in(dir), (std::vector<std::string>{"left.im", "r.im"}));
  App.ResultImage = nullptr;
}

TEST_F(WriteCommands, WriteCommandSavesTheCurrentBufferUnderTheGivenName) {
  set_text(App.WorkingPath, dir.string().c_str());
  std::vector<uint8_t> plane = pattern_plane(5);
  buffer_with(plane, "PIC.IM");
  test_host::type("OUT.IM\r");
  EXPECT_EQ(writecmd(), 1);
  EXPECT_EQ(bytes_of(dir / "OUT.IM"), im_files::file(plane));

  // Nothing to write: no prompt, no message.
  closebuffer(0);
  test_host::console().clear();
  EXPECT_EQ(writecmd(), 0);
  EXPECT_TRUE(test_host::console().empty());
}

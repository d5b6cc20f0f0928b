// The command line: each image loaded into a buffer of its own, failed
// loads leaving none, a last lower-case ".scr" run as the macro, and no
// memory for a buffer. The display is off; messages go to the console.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "images/ring.h"
#include "platform/heap.h"
#include "support/im_files.h"
#include "support/system_state.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace {

using im_files::pattern_plane;

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override { system_state::reset(false); }
  void TearDown() override {
    heap_set_limit(0);
    while (Ring.count > 0) closebuffer(0);
  }
  bool said(const std::string& text) const { return test_host::console().find(text) != std::string::npos; }

  TempFolder folder;
  fs::path dir = folder.path;
};

TEST_F(CommandLine, LoadsEachImageAndRunsALastLowerCaseMacro) {
  std::vector<uint8_t> a = pattern_plane(1), b = pattern_plane(2);
  im_files::write(dir / "a.im", im_files::file(a));
  im_files::write(dir / "b.im", im_files::file(b));

  std::vector<std::string> args = {"halvoran", "a.im", "missing.im", "b.im", "RUN.SCR"};
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  test_host::type("  ");
  cmdimages(static_cast<int>(argv.size()), argv.data());
  EXPECT_TRUE(said("No file(s): missing.im"));
  EXPECT_TRUE(said("No file(s): RUN.SCR"));   // upper case: an image name
  EXPECT_FALSE(said("macro ran"));
  ASSERT_EQ(Ring.count, 2);                   // failed loads leave no buffer
  EXPECT_STREQ(Ring.first->name, "A.IM");
  EXPECT_STREQ(Ring.first->next->name, "B.IM");
  // Closing the failed last buffer made the one after it, the first, current.
  EXPECT_EQ(Ring.current, Ring.first);
  EXPECT_STREQ(App.InputName, "A.IM");

  while (Ring.count > 0) closebuffer(0);
  std::ofstream(dir / "run.scr") << "message \"macro ran\"\n";
  test_host::type(" ");
  args = {"halvoran", "a.im", "run.scr"};
  argv.clear();
  for (std::string& s : args) argv.push_back(s.data());
  cmdimages(static_cast<int>(argv.size()), argv.data());
  EXPECT_TRUE(said("macro ran"));
  EXPECT_STREQ(App.MacroName, "run.scr");
  EXPECT_EQ(App.MacroChosen, 1);
  EXPECT_EQ(Ring.count, 1);
  EXPECT_STREQ(App.InputName, "A.IM");

  while (Ring.count > 0) closebuffer(0);
  heap_set_limit(heap_in_use() + 10);   // no room for a buffer
  test_host::console().clear();
  test_host::type(" ");
  cmdimages(static_cast<int>(argv.size()), argv.data());
  EXPECT_TRUE(said("Out of Memory"));
  EXPECT_EQ(Ring.count, 0);
}

}  // namespace

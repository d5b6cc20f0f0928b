// Saving an image around what the folder holds: links at the temporary
// names and at the target, the target's permissions, a save cut off by the
// host, the probe that asks before overwriting; names that are devices or
// hold characters no file name may have, refused for loading and saving.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "images/imfile.h"
#include "images/imio.h"
#include "platform/dos_names.h"
#include "support/im_files.h"
#include "support/system_state.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace fs = std::filesystem;

namespace {

using im_files::bytes_of;
using im_files::pattern_plane;

struct ImageSaves : ::testing::Test {
  void SetUp() override {
    system_state::reset(false);
    ASSERT_TRUE(system_state::add_buffer(plane, "A.IM"));
  }
  void TearDown() override {
    dos_set_disk_space(-1);
    system_state::free_ring();
  }
  bool said(const std::string& text) const { return test_host::console().find(text) != std::string::npos; }
  std::vector<uint8_t> plane = pattern_plane(21);
  TempFolder folder;
};

unsigned mode_of(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST_F(ImageSaves, LinksAtTheOldTemporaryNamesLeadNowhere) {
  fs::create_directory("outside");
  for (int k = 0; k < 1000; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "~HV%03d.TMP", k);
    if (k == 0) fs::create_symlink("outside/planted.im", name);
    else im_files::write(name, {1});   // leftovers of earlier runs
  }
  saveimage("new.im", Ring.current->plane);
  EXPECT_FALSE(said(kWriteErrorText));
  EXPECT_EQ(bytes_of("new.im"), im_files::file(plane));
  EXPECT_TRUE(fs::is_empty("outside"));
  EXPECT_TRUE(fs::is_symlink("~HV000.TMP"));
}

TEST_F(ImageSaves, ALinkedImageIsWrittenThroughAndKeepsItsMode) {
  fs::create_directory("store");
  im_files::write("store/real.im", im_files::uniform(1));
  fs::permissions("store/real.im", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("store/real.im", "pic.im");
  test_host::type("y");
  saveimage("pic.im", Ring.current->plane);
  EXPECT_TRUE(fs::is_symlink("pic.im"));
  EXPECT_EQ(bytes_of("store/real.im"), im_files::file(plane));
  EXPECT_EQ(mode_of("store/real.im"), 0600u);
  EXPECT_EQ(TempFolder::names_in("store"), std::vector<std::string>{"real.im"});
}

// Relative links in a sub-folder lead from there: one to a file beside it,
// one up into another folder, one dangling (the file is made at its end).
TEST_F(ImageSaves, ALinkInASubFolderLeadsFromThatFolder) {
  fs::create_directory("sub");
  fs::create_directory("store");
  im_files::write("sub/real.im", im_files::uniform(1));
  im_files::write("store/up.im", im_files::uniform(2));
  fs::create_symlink("real.im", "sub/beside.im");
  fs::create_symlink("../store/up.im", "sub/up.im");
  fs::create_symlink("later.im", "sub/dangling.im");
  for (const char* name : {"sub/beside.im", "sub/up.im", "sub/dangling.im"}) {
    SCOPED_TRACE(name);
    test_host::type("y");
    saveimage(name, Ring.current->plane);
    EXPECT_TRUE(fs::is_symlink(name));
  }
  for (const char* real : {"sub/real.im", "store/up.im", "sub/later.im"}) EXPECT_EQ(bytes_of(real), im_files::file(plane)) << real;
  EXPECT_EQ(TempFolder::names_in("."), (std::vector<std::string>{"store", "sub"}));
}

TEST_F(ImageSaves, TheOverwriteQuestionCreatesNothing) {
  // Declined, or failing on a full disk: a new name and a dangling link's
  // end are left as they were, without an empty file.
  fs::create_symlink("later.im", "link.im");
  im_files::write("old.im", im_files::uniform(3));
  test_host::type("n");
  saveimage("old.im", Ring.current->plane);
  EXPECT_EQ(bytes_of("old.im"), im_files::uniform(3));
  dos_set_disk_space(100);
  test_host::type("  ");
  saveimage("new.im", Ring.current->plane);
  saveimage("link.im", Ring.current->plane);
  EXPECT_TRUE(said(kWriteErrorText));
  EXPECT_EQ(TempFolder::names_in("."), (std::vector<std::string>{"link.im", "old.im"}));
  EXPECT_EQ(probefile("never.im", 1), 1);
  EXPECT_FALSE(fs::exists("never.im"));
}

TEST_F(ImageSaves, ASaveCutOffByTheHostLeavesNeitherAFileNorATemporary) {
  im_files::write("old.im", im_files::uniform(3));
  for (const char* name : {"new.im", "old.im"}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      struct rlimit none {0, 0}, size {8000, 8000};
      ::setrlimit(RLIMIT_CORE, &none);
      ::signal(SIGXFSZ, SIG_DFL);
      ::setrlimit(RLIMIT_FSIZE, &size);
      test_host::type("y");
      saveimage(name, Ring.current->plane);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << name;
    EXPECT_EQ(TempFolder::names_in("."), std::vector<std::string>{"old.im"}) << name;
    EXPECT_EQ(bytes_of("old.im"), im_files::uniform(3));
  }
}

TEST_F(ImageSaves, ADeviceNameIsRefusedForSavingAndLoadingAlike) {
  for (const char* name : {"prn.im", "NUL.IM", "con", "Lpt1.x", "sub\\nul.im", "lpt2"}) {
    for (bool saving : {true, false}) {
      test_host::console().clear();
      test_host::type(" ");
      if (saving) saveimage(name, Ring.current->plane);
      else loadimage(0, 0, name);
      EXPECT_NE(test_host::console().find(std::string(name) + " is a device, not a file"), std::string::npos)
          << name << (saving ? " saved" : " loaded") << test_host::console();
    }
  }
  EXPECT_TRUE(fs::is_empty("."));
  EXPECT_EQ(Ring.current->state, 1);   // no load reached the buffer
}

TEST_F(ImageSaves, ANameWithAControlCharacterIsRefused) {
  // Typed at the prompts as Ctrl-J and Ctrl-I would type them, or given by a macro.
  for (const char* name : {"a\nb.im", "a\tb.im", "x\x01.im", "a*b.im", "a?.im", "a|b.im", "a<b.im", "\"q\".im"}) {
    for (bool saving : {true, false}) {
      test_host::console().clear();
      test_host::type(" ");
      if (saving) saveimage(name, Ring.current->plane);
      else loadimage(0, 0, name);
      EXPECT_NE(test_host::console().find(kBadNameText), std::string::npos) << name;
    }
  }
  EXPECT_TRUE(fs::is_empty("."));
}

// A long name is saved as typed, never shortened; one that the path could
// hold only cut is refused rather than saved under the cut name.
TEST_F(ImageSaves, ALongNameIsSavedWholeOrNotAtAll) {
  saveimage("coins-thresh-at-128.im", Ring.current->plane);
  EXPECT_EQ(TempFolder::names_in("."), std::vector<std::string>{"coins-thresh-at-128.im"});
  std::string too_long(300, 'y');
  test_host::type(" ");
  saveimage(too_long.c_str(), Ring.current->plane);
  EXPECT_TRUE(said(kLongNameText));
  EXPECT_EQ(TempFolder::names_in("."), std::vector<std::string>{"coins-thresh-at-128.im"});
}

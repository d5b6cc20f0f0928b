// Folder indexes: a name in another case is found as the folder holds it
// now, whatever was created, renamed or deleted there since the last look,
// by this process or another.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/folder_index.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
void touch(const std::string& path) { std::ofstream(path) << "x"; }

// Creates the file from a child process of its own.
void touch_elsewhere(const std::string& path) {
  pid_t pid = fork();
  if (pid == 0) _exit(::open(path.c_str(), O_WRONLY | O_CREAT, 0666) < 0 ? 1 : 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
}  // namespace

TEST(FolderIndex, EveryLookupSeesTheFolderAsItIsNow) {
  TempFolder tmp;
  fs::create_directory("pics");
  for (int i = 0; i < 40; ++i) touch("pics/f" + std::to_string(i) + ".im");
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* folder;
    const char* name;
    const char* spelled;   // "" for none
  };
  const Step steps[] = {
      {"a first look", [] {}, "pics", "F7.IM", "f7.im"},
      {"made by another process", [] { touch_elsewhere("pics/New.im"); }, "pics", "NEW.IM", "New.im"},
      {"deleted", [] { fs::remove("pics/New.im"); }, "pics", "new.im", ""},
      {"two spellings, the first in byte order", [] { touch("pics/b.IM"); touch("pics/B.im"); }, "pics", "b.im",
       "B.im"},
      {"the first deleted", [] { fs::remove("pics/B.im"); }, "pics", "b.im", "b.IM"},
      {"renamed away", [] { fs::rename("pics/b.IM", "moved.im"); }, "pics", "B.IM", ""},
      {"moved in", [] { fs::rename("moved.im", "pics/Moved.IM"); }, "pics", "moved.im", "Moved.IM"},
      {"a folder", [] { fs::create_directory("pics/Sub"); }, "pics", "SUB", "Sub"},
      {"the folder replaced", [] {
         fs::remove_all("pics");
         fs::create_directory("pics");
         touch("pics/Again.im");
       }, "pics", "AGAIN.IM", "Again.im"},
      {"the old names gone with it", [] {}, "pics", "F7.IM", ""},
      {"the current folder", [] { touch("Here.txt"); }, "", "HERE.TXT", "Here.txt"},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(folder_spelling(s.folder, s.name), s.spelled) << s.what;
  }
}

// The current folder is the one the process stands in at the lookup.
TEST(FolderIndex, TheCurrentFolderFollowsAChangeOfFolder) {
  TempFolder tmp;
  fs::create_directory("one");
  fs::create_directory("two");
  touch("one/Only.im");
  fs::current_path("one");
  EXPECT_EQ(folder_spelling("", "ONLY.IM"), "Only.im");
  fs::current_path("../two");
  EXPECT_EQ(folder_spelling("", "ONLY.IM"), "");
  fs::current_path(tmp.path);
}

TEST(FolderIndex, AFolderThatIsNotThereHasNoEntries) {
  TempFolder tmp;
  touch("file.im");
  EXPECT_EQ(folder_spelling("missing", "X.IM"), "");
  EXPECT_EQ(folder_spelling("file.im", "X.IM"), "");   // not a folder
}

// DOS names on the host: wildcards, case-blind components, drives, directory search.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {
// The default content is one byte; a test that checks sizes passes its own.
void touch(const std::string& path, const std::string& bytes = "x") {
  std::ofstream(path, std::ios::binary) << bytes;
}
// Collects names until a call returns nonzero. One DosFind carries the search from step to step
// and is overwritten by each, so the name is copied out before the next call. The close also runs
// when the first call found nothing.
std::vector<std::string> find_all(const char* pattern) {
  std::vector<std::string> names;
  DosFind find;
  for (int r = dos_findfirst(pattern, &find); r == 0; r = dos_findnext(&find)) names.push_back(find.name);
  dos_findclose(&find);
  return names;
}
}  // namespace

TEST(DosPath, WildcardsFollowDosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "README", true},       {"*.*", "a.im", true},        {"*", "a.b.c", true},
      {"*.im", "LENA.IM", true},     {"*.IM", "lena.im", true},    {"*.im", "lena.img", false},
      {"*.im", "im", false},         {"*.im", "x.y.im", true},     {"L*.IM", "lena.im", true},
      {"L*.IM", "blena.im", false},  {"?ENA.IM", "lena.im", true}, {"?ENA.IM", "ena.im", false},
      {"LENA??.IM", "lena.im", true}, {"LENA?.IM", "lenas.im", true}, {"*.", "README", true},
      {"*.", "a.im", false},         {"A.IM", "a.im", true},        {"A.IM", "ab.im", false},
      {"*.s?r", "demo.scr", true},   {"*.scr", "demo.sc", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(DosPath, ComponentsResolveWithoutRegardToCase) {
  TempFolder tmp;
  fs::create_directories("Images/sub");
  touch("Images/sub/Lena.im");
  // Two files whose names differ only in case, which needs a case-sensitive host file system. A
  // case-blind search alone could return either of them.
  touch("exact.txt");
  touch("EXACT.TXT");
  EXPECT_EQ(dos_host_path("IMAGES\\SUB\\LENA.IM"), "Images/sub/Lena.im");
  EXPECT_EQ(dos_host_path("images/SUB/lena.IM"), "Images/sub/Lena.im");
  EXPECT_EQ(dos_host_path("exact.txt"), "exact.txt");    // exact spelling first
  EXPECT_EQ(dos_host_path("EXACT.TXT"), "EXACT.TXT");
  // The folder that exists takes its host spelling, while the new name keeps the case it was
  // given. This is the path a file about to be created needs.
  EXPECT_EQ(dos_host_path("IMAGES\\NEW.IM"), "Images/NEW.IM");   // not there yet
  // Once a component is missing, the rest is kept as typed with only the separators changed.
  EXPECT_EQ(dos_host_path("NODIR\\SUB\\X.IM"), "NODIR/SUB/X.IM");
  // The leading slash is swapped for a backslash and the rest of the path keeps its forward
  // slashes, so this also covers an absolute name with mixed separators.
  std::string abs = dos_host_path((std::string("\\") + tmp.path.substr(1) + "\\IMAGES\\Sub").c_str());
  EXPECT_EQ(abs, tmp.path + "/Images/sub");
}

TEST(DosPath, DrivesAreMissingUnlessMapped) {
  TempFolder tmp;
  touch("disk.im");
  EXPECT_EQ(dos_host_path("A:\\DISK.IM"), "");
  // The colon alone marks a drive; without the check the name could be taken for the file disk.im,
  // which does exist here.
  EXPECT_EQ(dos_host_path("c:disk.im"), "");
  // Mapped in lower case and used in upper case: the drive letter has no case either. The null
  // folder further down removes the mapping again, so it does not outlast the test.
  dos_map_drive('c', tmp.path.c_str());
  EXPECT_EQ(dos_host_path("C:\\DISK.IM"), tmp.path + "/disk.im");
  dos_map_drive('C', nullptr);
  EXPECT_EQ(dos_host_path("C:\\DISK.IM"), "");
  DosFind find;
  EXPECT_NE(dos_findfirst("A:\\*.*", &find), 0);
  dos_findclose(&find);
}

TEST(DosPath, FindGivesRegularFilesSortedInUpperCase) {
  TempFolder tmp;
  // Created out of order and with 5 bytes, for the sorting and size checks below.
  touch("zeta.im", "12345");
  touch("Alpha.IM");
  touch("mid.im");
  touch("notes.txt");
  touch(".hidden.im");
  fs::create_directory("dir.im");
  fs::create_directory("Sub");
  touch("Sub/inner.im");
  // The folder dir.im and the hidden file both fit the pattern by name and must still be left out,
  // as must the file inside Sub.
  EXPECT_EQ(find_all("*.IM"), (std::vector<std::string>{"ALPHA.IM", "MID.IM", "ZETA.IM"}));
  EXPECT_EQ(find_all("*.*"), (std::vector<std::string>{"ALPHA.IM", "MID.IM", "NOTES.TXT", "ZETA.IM"}));
  // The folder in the pattern is searched, but the names come back without it.
  EXPECT_EQ(find_all("SUB\\*.IM"), (std::vector<std::string>{"INNER.IM"}));
  EXPECT_EQ(find_all("*.XYZ"), (std::vector<std::string>{}));
  EXPECT_EQ(find_all("NOSUCH\\*.*"), (std::vector<std::string>{}));
  DosFind find;
  ASSERT_EQ(dos_findfirst("z*.im", &find), 0);
  EXPECT_EQ(find.size, 5);
  EXPECT_NE(dos_findnext(&find), 0);
  dos_findclose(&find);
}

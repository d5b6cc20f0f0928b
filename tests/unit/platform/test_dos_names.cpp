// The DOS path helpers: the closing separator, joining a name to a folder,
// the folder part, and results cut to the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos_names.h"

namespace {

TEST(DosNames, SlashJoinAndFolderPart) {
  struct Slash { const char* in; const char* out; };
  // A path that already ends in either kind of separator stays as it is, and an empty one stays
  // empty: a backslash there would turn the current folder into the root.
  for (Slash c : {Slash{"", ""}, {"\\", "\\"}, {"C:\\", "C:\\"}, {"C:", "C:\\"}, {"C:\\IMG", "C:\\IMG\\"},
                  {"C:\\IMG\\", "C:\\IMG\\"}, {"IMG", "IMG\\"}, {"/tmp/", "/tmp/"}}) {
    char buf[kPathSize];
    std::strcpy(buf, c.in);
    addslash(buf);
    EXPECT_STREQ(buf, c.out) << "addslash " << c.in;
  }
  struct Join { const char* dir; const char* name; const char* out; };
  // A name that begins with a separator or a drive replaces the folder. An empty name stands for
  // every file, so "C:\IMG" becomes "C:\IMG\*.*".
  for (Join c : {Join{"", "X.IM", "X.IM"}, {"C:\\IMG", "X.IM", "C:\\IMG\\X.IM"}, {"C:\\IMG", "", "C:\\IMG\\*.*"},
                 {"C:\\IMG", "\\OTHER\\X.IM", "\\OTHER\\X.IM"}, {"C:\\IMG", "A:X.IM", "A:X.IM"},
                 {"C:", "*.im", "C:\\*.im"}, {"IMG", "/abs/x.im", "/abs/x.im"}}) {
    char buf[kPathSize];
    std::strcpy(buf, c.dir);
    joinpath(buf, c.name);
    EXPECT_STREQ(buf, c.out) << "joinpath " << c.dir << " + " << c.name;
  }
  char unchanged[kPathSize] = "C:\\IMG";
  joinpath(unchanged, nullptr);
  EXPECT_STREQ(unchanged, "C:\\IMG");

  struct Dir { const char* path; const char* out; };
  // The folder part keeps its closing separator or colon, so a file name can be appended directly:
  // "A:X.IM" gives "A:", with no backslash added.
  for (Dir c : {Dir{"C:\\IMG\\X.IM", "C:\\IMG\\"}, {"X.IM", ""}, {"A:X.IM", "A:"}, {"\\X.IM", "\\"},
                {"IMG\\SUB\\*.IM", "IMG\\SUB\\"}, {"img/x.im", "img/"}, {"", ""}}) {
    char out[kPathSize];
    dirpart(c.path, out);
    EXPECT_STREQ(out, c.out) << "dirpart " << c.path;
  }

  // Results are cut to the buffer, never overrun.
  char small[8] = "ABCDEF";
  // Six letters, the separator and the terminator fill all 8 bytes, so no character of the name
  // fits.
  joinpath(small, "LONGNAME.IM", sizeof small);
  EXPECT_STREQ(small, "ABCDEF\\");
  std::string long_name(400, 'N');
  char big[kPathSize];
  std::strcpy(big, "DIR");
  joinpath(big, long_name.c_str());
  // The whole result would be 3 + 1 + 400 = 404 characters; the cut leaves the last byte for the
  // terminator.
  EXPECT_EQ(std::strlen(big), static_cast<std::size_t>(kPathSize - 1));
}

}  // namespace

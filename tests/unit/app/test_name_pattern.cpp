// The replacement strings of GNU parallel, one table.
#include "app/name_pattern.h"

#include <gtest/gtest.h>

namespace {

TEST(NamePattern, ReplacesAsParallelDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    const char* expected;
  } cases[] = {
      {"{}", "pics/a.b.im", "pics/a.b.im"},
      {"{.}", "pics/a.b.im", "pics/a.b"},
      {"{/}", "pics/a.b.im", "a.b.im"},
      {"{/.}", "pics/a.b.im", "a.b"},
      {"out/{/.}.txt", "a.im", "out/a.txt"},
      {"{.}", "pics.d/a", "pics.d/a"},         // a dot in the folder is no extension
      {"{.}", "a.", "a."},                     // nor a dot with nothing after it
      {"{/.}", "/abs/x.im", "x"},
      {"{}-{/}", "d/x", "d/x-x"},
      {"{x}{", "a.im", "{x}{"},               // anything else stays as it is
      {"plain", "a.im", "plain"},
      // No name of the image's own without its folder: refused.
      {"res/{/.}", "...im", ""},
      {"res/{/.}", "..", ""},
      {"res/{/}", "x/..", ""},
      {"res/{/}", "x/.", ""},
      {"res/{/}", "x/", ""},
      {"res/{/.}", ".im", ""},                 // nothing left but the extension
      {"res/{/.}", "x/...", "res/..."},
      {"{.}.txt", "x/..", "x/...txt"},         // {} and {.} are the name as the user gave it
  };
  for (const Case& c : cases) EXPECT_EQ(expand_name_pattern(c.pattern, c.name), c.expected) << c.pattern << " " << c.name;
}

}  // namespace

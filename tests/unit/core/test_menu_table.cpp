// Commands record themselves in their menu by command code: the item that
// holds the code becomes the remembered one wherever it sits, and a code
// the menu lacks changes nothing. A reset puts every menu back whole,
// however much it was changed.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "core/menu_table.h"

namespace {

TEST(MenuTable, RememberedItemFollowsTheCommandCode) {
  reset_menu_table();
  const struct { int menu; char code; int item; } cases[] = {
      {kMenuFile, 'r', 1},   {kMenuFile, 'w', 2},    {kMenuFile, 'o', 3},   {kMenuFile, 'c', 4},
      {kMenuFile, 'n', 5},   {kMenuImages, 'v', 1},  {kMenuImages, 'P', 2}, {kMenuImages, 'C', 3},
      {kMenuOption, 'z', 2}, {kMenuOption, 'Z', 3},  {kMenuOption, 'X', 6},
  };
  for (const auto& c : cases) {
    remember_command(c.menu, c.code);
    EXPECT_EQ(MenuBar[c.menu].remembered, c.item) << c.code;
  }

  // Another order of the File items: the command still finds its own.
  MenuRecord& file = MenuBar[kMenuFile];
  std::swap(file.codes[1], file.codes[5]);
  remember_command(kMenuFile, 'r');
  EXPECT_EQ(file.remembered, 5);

  remember_command(kMenuFile, 'Q');   // no such command in the menu
  EXPECT_EQ(file.remembered, 5);
  remember_command(kMenuSnap, 'r');   // a menu without items
  EXPECT_EQ(MenuBar[kMenuSnap].remembered, 1);
  reset_menu_table();
}

TEST(MenuTable, AResetPutsEveryMenuBackWhole) {
  reset_menu_table();
  MenuRecord start[kMenuCount + 1];
  std::memcpy(start, MenuBar, sizeof start);
  for (int round = 0; round < 2; ++round) {
    for (int m = 1; m <= kMenuCount; ++m) std::memset(&MenuBar[m], 0x5A, sizeof MenuBar[m]);
    reset_menu_table();
    for (int m = 1; m <= kMenuCount; ++m) EXPECT_EQ(std::memcmp(&MenuBar[m], &start[m], sizeof start[m]), 0) << m;
  }
  // The start values themselves, as the menus show them.
  EXPECT_EQ(MenuBar[kMenuFile].count, 7);
  EXPECT_EQ(MenuBar[kMenuExit].count, -1);
  EXPECT_STREQ(MenuBar[kMenuExec].text[kMaxMenuItems], "         ");
  EXPECT_EQ(MenuBar[kMenuOption].position[1], 3 * 40 + 26);
}

}  // namespace

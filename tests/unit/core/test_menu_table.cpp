// Commands record themselves in their menu by command code: the item that
// holds the code becomes the remembered one wherever it sits, and a code
// the menu lacks changes nothing.
#include <gtest/gtest.h>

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

}  // namespace

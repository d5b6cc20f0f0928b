// "pixel Values" without a display (DISPLAY = NONE): its key loop still
// runs until Esc, nothing is drawn, and the Images menu is left on it.
#include <gtest/gtest.h>

#include "app/pixel_values.h"
#include "core/menu_table.h"
#include "platform/keyboard.h"
#include "support/system_state.h"

namespace {

TEST(PixelValuesWithoutDisplay, ReadsItsKeysUntilEscAndLeavesImagesOnIt) {
  struct Case { const char* name; bool result; int remembered; };
  for (Case c : {Case{"a result to examine", true, 1}, Case{"no result: the message only", false, 4}}) {
    system_state::reset(false);
    ASSERT_TRUE(system_state::add_buffer(std::vector<uint8_t>(kPlaneBytes, 7), "A.IM"));
    App.ResultValid = c.result ? 1 : 0;
    MenuBar[kMenuImages].remembered = 4;
    test_host::key(Scan::Up);
    test_host::type("9\t");
    test_host::key(Scan::F4);
    test_host::type("\x1bx");   // Esc, then a key for whoever reads next
    pixel_values();
    EXPECT_EQ(MenuBar[kMenuImages].remembered, c.remembered) << c.name;
    ASSERT_TRUE(kb_hit()) << c.name;
    if (c.result) {
      EXPECT_EQ(kb_getch(), 'x') << c.name << ": read past its Esc";
      EXPECT_FALSE(kb_hit()) << c.name << ": keys were left for the menu bar";
    }
    system_state::free_ring();
  }
}

}  // namespace

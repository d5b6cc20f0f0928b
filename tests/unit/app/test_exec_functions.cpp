// Add function and Del function on the Exec menu's record: texts, codes,
// hot keys, positions, the pull-down box and the remembered item, which the
// screen shows only in part. Drawing is off; keys come from the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/exec_functions.h"
#include "app/main_loop.h"
#include "app/menus.h"
#include "core/app_state.h"
#include "core/menu_table.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "support/test_host.h"

namespace {

// Runs add_function and del_function on the Exec menu's record in MenuBar, with the keys for the
// chooser queued before the call, since reading from an empty queue throws. The fixture rebuilds
// the globals before a test starts, and its helpers turn a list number into Down presses and
// Enter. The tests then compare the record's parallel arrays, which must grow and shift together
// when an item comes or goes.
MenuRecord& exec() { return MenuBar[kMenuExec]; }

class ExecMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    test_host::install();
    init_globals();
    // Cleared after init_globals, so that the fresh start values cannot leave drawing on.
    App.DisplayOn = 0;
  }

  // Add function picking the n-th available function (1-based).
  static void add(int n) {
    // The chooser opens on its first entry, so n - 1 Down presses reach entry n: add(8) sends
    // seven.
    for (int i = 1; i < n; ++i) test_host::key(Scan::Down);
    test_host::type("\r");
    add_function();
  }
  // Del function choosing item k.
  static void del(int k) {
    // Counts items of the current menu, not of the function list, so k names another function once
    // something has been deleted.
    for (int i = 1; i < k; ++i) test_host::key(Scan::Down);
    test_host::type("\r");
    del_function();
  }

  static std::vector<std::string> texts() {
    std::vector<std::string> t;
    for (int i = 1; i <= exec().count; ++i) t.emplace_back(exec().text[i]);
    return t;
  }
  // Codes start at index 1 but hot keys at index 0, so item i owns codes[i] and hotkeys[i - 1].
  // Both are cut by count, not by a terminator.
  static std::string codes() { return std::string(exec().codes + 1, static_cast<std::size_t>(exec().count)); }
  static std::string hotkeys() { return std::string(exec().hotkeys, static_cast<std::size_t>(exec().count)); }
  static std::vector<int> rows() {
    std::vector<int> r;
    for (int i = 1; i <= exec().count; ++i) r.push_back(exec().position[i]);
    return r;
  }
};

TEST_F(ExecMenu, StartsWithTheSevenFunctions) {
  EXPECT_EQ(texts(), (std::vector<std::string>{"Histogram", "Profile  ", "Threshold", "Roberts  ", "aVerage  ",
                                               "Contour  ", "Burns    "}));
  // Codes and hot keys differ on purpose: Roberts is item 4 with code j but hot key r.
  EXPECT_EQ(codes(), "hptjAV*");
  EXPECT_EQ(hotkeys(), "hptrvcb");
  // The bottom edge is 12 + 4 * count, here 12 + 28 = 40.
  EXPECT_EQ(exec().box.bottom, 40);
}

TEST_F(ExecMenu, AddAppendsTheFunctionBelowTheLastItem) {
  add(8);   // Sharpen
  EXPECT_EQ(exec().count, 8);
  EXPECT_EQ(std::string(exec().text[8]), "Sharpen  ");
  // A position packs row * 40 + column, and item i sits on row i + 2, so item 8 gets row 10,
  // column 12, which is 412.
  EXPECT_EQ(exec().position[8], 10 * 40 + 12);
  EXPECT_EQ(codes(), "hptjAV*S");
  EXPECT_EQ(hotkeys(), "hptrvcbs");
  EXPECT_EQ(exec().box.bottom, 44);
  // Adding an item leaves the remembered one where it was.
  EXPECT_EQ(exec().remembered, 1);
  char code = 0;
  int item = 0;
  ASSERT_TRUE(find_item(kMenuExec, 's', &code, &item));
  EXPECT_EQ(code, 'S');
  EXPECT_EQ(item, 8);
}

TEST_F(ExecMenu, AddingEveryMissingFunctionFillsSeventeenRows) {
  // List numbers of the functions the start menu lacks. The other seven of the seventeen are
  // already there.
  const int missing[] = {2, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (int n : missing) add(n);
  ASSERT_EQ(exec().count, 17);
  EXPECT_EQ(codes(), "hptjAV*9S847653!?");
  EXPECT_EQ(hotkeys(), "hptrvcbnsuadoiewl");
  for (int i = 1; i <= 17; ++i) EXPECT_EQ(exec().position[i], (2 + i) * 40 + 12) << "item " << i;
  EXPECT_EQ(exec().box.bottom, 80);
  // Every name is now present: whatever is picked, nothing changes.
  for (int n : {1, 17, 9}) {
    add(n);
    EXPECT_EQ(exec().count, 17);
    EXPECT_EQ(exec().box.bottom, 80);
  }
}

TEST_F(ExecMenu, AddWithoutAChoiceOrWithAPresentNameChangesNothing) {
  // Esc leaves the chooser without a pick.
  test_host::type("\x1b");
  add_function();
  add(4);   // Histogram
  EXPECT_EQ(exec().count, 7);
  EXPECT_EQ(codes(), "hptjAV*");
  EXPECT_EQ(exec().box.bottom, 40);
  EXPECT_TRUE(test_host::events().empty());   // no beep, no message
}

TEST_F(ExecMenu, AddOnAFullMenuAsksNothing) {
  // Only the count is raised and the slots stay unfilled, because the limit has to be checked
  // before the chooser is opened.
  exec().count = kMaxMenuItems;
  add_function();   // with no keys queued, reading one would throw
  EXPECT_EQ(exec().count, kMaxMenuItems);
}

TEST_F(ExecMenu, DelMovesTheLaterItemsUpAndKeepsThePositions) {
  add(8);
  // Item 5 is aVerage. Deleting item 3 moves it to slot 4, and the remembered number has to follow
  // it.
  exec().remembered = 5;
  del(3);   // Threshold
  EXPECT_EQ(texts(), (std::vector<std::string>{"Histogram", "Profile  ", "Roberts  ", "aVerage  ", "Contour  ",
                                               "Burns    ", "Sharpen  "}));
  EXPECT_EQ(codes(), "hpjAV*S");
  EXPECT_EQ(hotkeys(), "hprvcbs");
  // Positions belong to the rows, not to the functions: Sharpen moves from 412 to 372, and the
  // last row drops out.
  EXPECT_EQ(rows(), (std::vector<int>{132, 172, 212, 252, 292, 332, 372}));
  EXPECT_EQ(exec().remembered, 4);
  EXPECT_EQ(exec().box.bottom, 40);
  char code = 0;
  int item = 0;
  EXPECT_FALSE(find_item(kMenuExec, 't', &code, &item));
  ASSERT_TRUE(find_item(kMenuExec, 's', &code, &item));
  EXPECT_EQ(item, 7);
  EXPECT_EQ(code, 'S');
}

TEST_F(ExecMenu, DelAdjustsTheRememberedItem) {
  // Deleting above the remembered item lowers it by one, deleting the item itself falls back to 1,
  // and deleting below it changes nothing.
  struct Case { int remembered, deleted, after; } cases[] = {{5, 3, 4}, {3, 3, 1}, {2, 3, 2}, {7, 7, 1}, {7, 1, 6}};
  for (const Case& c : cases) {
    // Brings back the seven items the previous case reduced to six. DisplayOn has to be cleared
    // again after it.
    init_globals();
    App.DisplayOn = 0;
    exec().remembered = static_cast<int16_t>(c.remembered);
    del(c.deleted);
    EXPECT_EQ(exec().remembered, c.after) << "remembered " << c.remembered << ", deleted " << c.deleted;
    EXPECT_EQ(exec().count, 6);
  }
}

TEST_F(ExecMenu, DelChooserWrapsIgnoresOtherKeysAndEscCancels) {
  test_host::key(Scan::Up);   // from item 1 to item 7
  // Neither these keys nor F2 may move the choice, so Enter still deletes item 7, Burns.
  test_host::type("x\t");
  test_host::key(Scan::F2);
  test_host::type("\r");
  del_function();
  EXPECT_EQ(codes(), "hptjAV");
  EXPECT_TRUE(test_host::events().empty());

  test_host::key(Scan::Down);
  test_host::type("\x1b");
  del_function();
  EXPECT_EQ(codes(), "hptjAV");

  // Alt-X ends the program from inside the chooser by throwing ProgramExit, so a normal return
  // counts as a failure.
  test_host::key(Scan::AltX);
  try {
    del_function();
    ADD_FAILURE() << "Alt-X did not leave the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
}

TEST_F(ExecMenu, DelOnAnEmptyMenuAsksNothingAndAddThenStartsAtRowThree) {
  // The later items move up after a deletion, so item 1 can be deleted seven times.
  for (int i = 0; i < 7; ++i) del(1);
  ASSERT_EQ(exec().count, 0);
  EXPECT_EQ(exec().box.bottom, 12);
  EXPECT_FALSE(open_menu(kMenuExec));
  del_function();   // with no keys queued, reading one would throw
  // Set to 0 by hand, so that the 1 found below must come from add_function.
  exec().remembered = 0;
  add(13);   // Invert
  EXPECT_EQ(exec().count, 1);
  EXPECT_EQ(std::string(exec().text[1]), "Invert   ");
  EXPECT_EQ(exec().position[1], 3 * 40 + 12);
  EXPECT_EQ(exec().remembered, 1);
  EXPECT_EQ(codes(), "5");
  EXPECT_EQ(hotkeys(), "i");
  EXPECT_TRUE(open_menu(kMenuExec));
}

}  // namespace

namespace {

TEST_F(ExecMenu, AddFunctionWithoutMemoryForTheListSaysSoAndChangesNothing) {
  // The limit includes the bytes already in use, hence the sum.
  heap_set_limit(heap_in_use() + 40);   // room for a few names only
  test_host::type(" ");                 // answers the message box
  add_function();
  // Lifted before the checks, so that the low limit does not reach later code.
  heap_set_limit(0);
  EXPECT_NE(test_host::console().find("Not Enough Memory"), std::string::npos);
  EXPECT_EQ(exec().count, 7);
  EXPECT_EQ(codes(), "hptjAV*");
}

}  // namespace

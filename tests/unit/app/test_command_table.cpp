// The command table against the rest of the program: every command code has
// a handler, a help topic, a recorded form and its item, and no handler or
// menu item carries a code the table lacks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/dispatch.h"
#include "core/command_table.h"
#include "core/menu_table.h"
#include "services/help_context.h"

namespace {

// The forms that write the row's statement.
bool writes_statement(Record r) {
  switch (r) {
    case Record::Nothing: case Record::Load: case Record::Rename: case Record::ResultSide: case Record::Copy:
      return false;
    default:
      return true;
  }
}

TEST(CommandTable, EveryCommandHasAHandlerATopicAndARecordedForm) {
  std::set<char> codes;
  for (const Command& c : commands()) {
    SCOPED_TRACE(std::string("code ") + static_cast<char>(c.code));
    EXPECT_TRUE(codes.insert(c.code).second) << "given twice";
    EXPECT_EQ(command_of(c.code), &c);
    EXPECT_TRUE(has_handler(c.code));
    EXPECT_GE(c.topic, 0);
    EXPECT_EQ(context_topic(static_cast<unsigned char>(c.code)), c.topic);
    EXPECT_EQ(c.statement != nullptr, writes_statement(c.record));
    if (c.statement) {
      EXPECT_FALSE(std::string(c.statement).empty());
    }
  }
  // And the other way: a handler or a code in no row is a command half added.
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(has_handler(static_cast<char>(code)), command_of(static_cast<char>(code)) != nullptr) << "code " << code;
  }
  EXPECT_FALSE(has_handler(kCodeNone));
  EXPECT_EQ(command_of(kCodeNone), nullptr);
}

TEST(CommandTable, MenusHoldTheItemsOfTheirRows) {
  reset_menu_table();
  int exec_functions = 0;
  for (const Command& c : commands()) {
    SCOPED_TRACE(std::string("code ") + static_cast<char>(c.code));
    if (c.menu == kMenuExec) {
      ++exec_functions;
      EXPECT_EQ(std::string(c.text).size(), 9u);   // an Exec item's width
    }
    if (c.item == 0) continue;
    ASSERT_GE(c.menu, kMenuFile);
    ASSERT_LE(c.item, MenuBar[c.menu].count);
    EXPECT_EQ(MenuBar[c.menu].codes[c.item], c.code);
    EXPECT_EQ(std::string(MenuBar[c.menu].text[c.item]), c.text);
    EXPECT_EQ(MenuBar[c.menu].hotkeys[c.item - 1], c.hotkey);
  }
  EXPECT_EQ(exec_functions, 17);
  // Every item of every menu is a row, and a menu's hot keys differ.
  for (int m = kMenuFile; m <= kMenuExit; ++m) {
    std::set<char> hotkeys;
    for (int i = 1; i <= MenuBar[m].count; ++i) {
      EXPECT_NE(command_of(MenuBar[m].codes[i]), nullptr) << "menu " << m << " item " << i;
      EXPECT_TRUE(hotkeys.insert(MenuBar[m].hotkeys[i - 1]).second) << "menu " << m << " item " << i;
    }
  }
}

}  // namespace

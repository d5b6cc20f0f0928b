// The BIOS keyboard queue and the console line input.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "support/test_host.h"

TEST(Keyboard, ExtendedKeyReadsAsZeroThenScanCode) {
  test_host::install();
  // A key carries a character and a scan code. If the character is not 0 it is read alone and the
  // scan code is dropped; a 0 makes the scan code follow as a second read.
  kb_push_key('a', 30);
  kb_push_key(0, Scan::F2);
  kb_push_key(13, Scan::Enter);
  EXPECT_EQ(kb_getch(), 'a');
  EXPECT_EQ(kb_getch(), 0);
  EXPECT_TRUE(kb_hit());                  // the scan code is still owed
  EXPECT_EQ(kb_getch(), Scan::F2);
  EXPECT_EQ(kb_getch(), 13);
  EXPECT_FALSE(kb_hit());
}

TEST(Keyboard, FlushDropsQueueAndPendingScanCode) {
  test_host::install();
  kb_push_key(0, Scan::Up);
  kb_push_key('x', 45);
  // This read leaves the scan code of Up owed while "x" is still queued, so the flush has two
  // separate things to drop.
  EXPECT_EQ(kb_getch(), 0);
  kb_flush();
  EXPECT_FALSE(kb_hit());
  EXPECT_THROW(kb_getch(), OutOfKeys);    // the host is asked, nothing stale comes back
}

TEST(Keyboard, EndedInputReadsEscForeverWithoutAskingTheHost) {
  test_host::install();
  int waits = 0;
  // The hook captures nothing, so it reaches the local count through a static pointer.
  static int* counter;
  counter = &waits;
  Host.wait_key = [] { ++*counter; };     // pushes nothing: the input has ended
  EXPECT_EQ(kb_getch(), 27);
  EXPECT_TRUE(kb_input_ended());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(kb_getch(), 27);
  // Six reads ask the host just once: the first finds no key and marks the input as ended, and the
  // rest return at once.
  EXPECT_EQ(waits, 1);
  EXPECT_FALSE(kb_hit());                  // "read while a key waits" loops end
  kb_set_input_ended(false);
}

TEST(Console, LineInputEditsEchoesAndLimits) {
  struct Case {
    const char* keys;
    int max;
    const char* line;
  };
  // A backspace on an empty line does nothing, keys past the limit are dropped until Enter, and
  // Esc discards what was typed. The limit leaves out the terminator, so the buffer needs one byte
  // more.
  const Case cases[] = {
      {"abc\r", 10, "abc"},
      {"abx\bc\r", 10, "abc"},
      {"\b\bab\r", 10, "ab"},
      {"abcdef\r", 3, "abc"},
      {"abc\x1b", 10, ""},
  };
  for (const Case& c : cases) {
    test_host::install();
    test_host::type(c.keys);
    char buf[32];
    EXPECT_STREQ(con_gets(buf, c.max), c.line) << c.keys;
  }
  test_host::install();
  test_host::type("hi\r");
  char buf[8];
  con_gets(buf, 7);
  EXPECT_EQ(test_host::console(), "hi\n");
}

TEST(Console, WritesGoToTheHost) {
  test_host::install();
  con_puts("A ");
  con_printf("%d-%s", 42, "x");
  EXPECT_EQ(test_host::console(), "A 42-x");
}

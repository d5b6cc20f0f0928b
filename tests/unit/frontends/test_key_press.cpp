// Real key presses to BIOS codes, as the window front-end delivers them:
// characters with Shift and Caps Lock, Ctrl and Alt forms, function keys,
// the cursor block and the keypad with Num Lock and Shift.
#include <gtest/gtest.h>

#include "frontends/shared/key_press.h"

namespace {

// Each of the four builders starts from a default KeyPress and sets its kind plus the one field
// that goes with that kind, so no modifier or lock is set here. The wrappers further down add
// those.
KeyPress ch(int c) {
  KeyPress p;
  p.kind = KeyPress::Kind::Char;
  p.ch = c;
  return p;
}
KeyPress named(NamedKey k) {
  KeyPress p;
  p.kind = KeyPress::Kind::Named;
  p.named = k;
  return p;
}
// Numbered from 1: the table expects scan 59 for fn(1) and 68 for fn(10), which is 58 + n without
// modifiers.
KeyPress fn(int n) {
  KeyPress p;
  p.kind = KeyPress::Kind::Function;
  p.number = n;
  return p;
}
// The key is given as a character, not a number: '8', '.', '+', or '\r' for the keypad's Enter.
KeyPress pad(int k) {
  KeyPress p;
  p.kind = KeyPress::Kind::Keypad;
  p.keypad = k;
  return p;
}
// These wrappers take the press by value, set one flag on that copy and return it through the
// comma operator. They therefore nest in any order: caps(shift(ch('a'))) has both flags set.
KeyPress shift(KeyPress p) { return p.shift = true, p; }
KeyPress ctrl(KeyPress p) { return p.ctrl = true, p; }
KeyPress alt(KeyPress p) { return p.alt = true, p; }
KeyPress num(KeyPress p) { return p.num_lock = true, p; }
KeyPress caps(KeyPress p) { return p.caps_lock = true, p; }

// Shift and Caps Lock cancel out on letters, and Shift reverses Num Lock on the keypad digits:
// Shift with 4 types '4', but Shift and Num Lock with 2 gives the cursor key, ASCII 0 and scan 80.
TEST(KeyPress, PressesGiveTheBiosCodes) {
  const struct {
    const char* what;
    KeyPress press;
    int ascii, scan;
  } cases[] = {
      {"a", ch('a'), 'a', 30},
      {"Shift a", shift(ch('a')), 'A', 30},
      {"Caps a", caps(ch('a')), 'A', 30},
      {"Caps Shift a", caps(shift(ch('a'))), 'a', 30},
      {"Caps 1", caps(ch('1')), '1', 2},
      {"Shift 1", shift(ch('1')), '!', 2},
      {"Shift /", shift(ch('/')), '?', 53},
      {"Ctrl a", ctrl(ch('a')), 1, 30},
      {"Alt x", alt(ch('x')), 0, 45},
      {"Alt Shift X", alt(shift(ch('X'))), 0, 45},
      {"Alt 1", alt(ch('1')), 0, 120},
      {"Alt 0", alt(ch('0')), 0, 129},
      {"Enter", named(NamedKey::Enter), 13, 28},
      {"Esc", named(NamedKey::Esc), 27, 1},
      {"Tab", named(NamedKey::Tab), 9, 15},
      {"Backspace", named(NamedKey::Backspace), 8, 14},
      {"Space", named(NamedKey::Space), 32, 57},
      {"Up", named(NamedKey::Up), 0, 72},
      {"Shift Up", shift(named(NamedKey::Up)), 0, 72},
      {"PgDn", named(NamedKey::PgDn), 0, 81},
      {"Ctrl Home", ctrl(named(NamedKey::Home)), 0, 119},
      {"F1", fn(1), 0, 59},
      {"F10", fn(10), 0, 68},
      {"Shift F2", shift(fn(2)), 0, 85},
      {"Ctrl F1", ctrl(fn(1)), 0, 94},
      {"Alt F9", alt(fn(9)), 0, 112},
      {"Alt F10", alt(fn(10)), 0, 113},
      {"keypad 8", pad('8'), 0, 72},
      {"keypad 7", pad('7'), 0, 71},
      {"keypad 0", pad('0'), 0, 82},
      {"keypad .", pad('.'), 0, 83},
      {"NumLock keypad 8", num(pad('8')), '8', 72},
      {"NumLock keypad 5", num(pad('5')), '5', 76},
      {"NumLock keypad .", num(pad('.')), '.', 83},
      {"Shift keypad 4", shift(pad('4')), '4', 75},
      {"Shift keypad 6", shift(pad('6')), '6', 77},
      {"Shift NumLock keypad 2", shift(num(pad('2'))), 0, 80},
      {"Ctrl keypad 7", ctrl(pad('7')), 0, 119},
      {"keypad Enter", pad('\r'), 13, 28},
      {"keypad +", pad('+'), '+', 78},
      {"keypad -", num(pad('-')), '-', 74},
  };
  for (const auto& c : cases) {
    // A new key for each row, so that a result left by the row before can't satisfy the checks.
    BiosKey key;
    // A refused press ends the whole test here, as its codes would mean nothing; a wrong code
    // below still lets later rows run.
    ASSERT_TRUE(key_press_to_bios(c.press, key)) << c.what;
    EXPECT_EQ(key.ascii, c.ascii) << c.what;
    EXPECT_EQ(key.scan, c.scan) << c.what;
  }
}

// Just the return value counts here; key is shared and never read.
TEST(KeyPress, PressesWithoutABiosCodeGiveNothing) {
  BiosKey key;
  EXPECT_FALSE(key_press_to_bios(pad('5'), key));          // keypad 5 without Num Lock
  EXPECT_FALSE(key_press_to_bios(alt(ch(';')), key));
  EXPECT_FALSE(key_press_to_bios(ctrl(ch('1')), key));
  // One past F10, the highest function key in the table above.
  EXPECT_FALSE(key_press_to_bios(fn(11), key));
  // Num Lock makes this key a digit, yet with Alt held it gives no code, unlike Alt with the 1 of
  // the main row, which gives scan 120.
  EXPECT_FALSE(key_press_to_bios(alt(num(pad('1'))), key));
}

}  // namespace

// The window's key table: SDL key events to the BIOS codes the program reads.
#include <gtest/gtest.h>

#include "frontends/sdl/sdl_keys.h"

namespace {

// Feeds SDL key codes and modifier masks straight to sdl_key_to_bios and compares the character
// and scan code it stores in a BiosKey. A short table first samples each sort of key; kRows is
// then crossed with seven modifier states through expect_codes, which also handles the
// combinations that must yield nothing. The last two tests cover the keypad operators, both Enter
// keys and keys the PC lacks. The tests share only constant tables, so they may run in any order.
struct Case {
  const char* what;
  SDL_Keycode sym;
  Uint16 mod;
  // An ascii of 0 marks an extended key, told apart by its scan code alone. Scan codes are decimal
  // here and hexadecimal in kRows: Up is 72 here and 0x48 there.
  int ascii, scan;
};

TEST(SdlKeys, EventsBecomeTheBiosCodesOfThePcKeyboard) {
  const Case cases[] = {
      {"letter", SDLK_a, KMOD_NONE, 'a', 30},
      {"shifted letter", SDLK_a, KMOD_LSHIFT, 'A', 30},
      {"caps lock letter", SDLK_f, KMOD_CAPS, 'F', 33},
      {"shifted digit", SDLK_1, KMOD_LSHIFT, '!', 2},
      {"plus from the keypad", SDLK_KP_PLUS, KMOD_NONE, '+', 78},
      {"Enter", SDLK_RETURN, KMOD_NONE, 13, 28},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, 27, 1},
      {"Tab", SDLK_TAB, KMOD_NONE, 9, 15},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, 8, 14},
      {"Up", SDLK_UP, KMOD_NONE, 0, 72},
      {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, 0, 81},
      {"Ctrl-Home", SDLK_HOME, KMOD_LCTRL, 0, 119},
      {"F1", SDLK_F1, KMOD_NONE, 0, 59},
      {"F10", SDLK_F10, KMOD_NONE, 0, 68},
      {"Shift-F2", SDLK_F2, KMOD_LSHIFT, 0, 85},
      {"Alt-F9", SDLK_F9, KMOD_LALT, 0, 112},
      {"Alt-X", SDLK_x, KMOD_LALT, 0, 45},
      {"Alt-1", SDLK_1, KMOD_LALT, 0, 120},
      {"keypad 8 with NumLock", SDLK_KP_8, KMOD_NUM, '8', 72},
      {"keypad 8 without NumLock is Up", SDLK_KP_8, KMOD_NONE, 0, 72},
      {"shifted keypad arrow is a digit", SDLK_KP_6, KMOD_LSHIFT, '6', 77},
      {"keypad 7 without NumLock is Home", SDLK_KP_7, KMOD_NONE, 0, 71},
  };
  for (const Case& c : cases) {
    BiosKey key;
    // A refused key leaves the whole test at once, so the codes are compared only after the call
    // has reported success.
    ASSERT_TRUE(sdl_key_to_bios(c.sym, c.mod, key)) << c.what;
    EXPECT_EQ(key.ascii, c.ascii) << c.what;
    EXPECT_EQ(key.scan, c.scan) << c.what;
  }
}

// Every key the window's table knows, with no modifier and with each one
// (left and right alike), against the codes the PC BIOS gives for it.
// {-1, -1}: the BIOS gives nothing to the program's key read (keypad 5
// without Num Lock, Alt with keypad digits, which compose characters).
struct Codes {
  int ascii, scan;
};
// expect_codes looks only at the sign of ascii to recognise this value. Zero could not be the
// mark, because it is the character of every extended key.
constexpr Codes kNone = {-1, -1};
// One key in one lock state. A keypad digit needs two rows, because Num Lock swaps its plain and
// shift columns: keypad 8 is {0, 0x48} plain and {'8', 0x48} shifted without the lock, and the
// reverse with it.
struct Row {
  const char* what;
  SDL_Keycode sym;
  Uint16 lock;   // lock keys held for the whole row
  // The rows fill these by position, so the order must stay. The function keys give a quick check
  // of a row: F1 is 0x3B, 0x54, 0x5E, 0x68, and each later key up to F10 adds one in all four
  // columns.
  Codes plain, shift, ctrl, alt;
};

// Shift with a cursor-block key is Shift with the keypad key of that name,
// with or without Num Lock: the digits the prompts' "Shift-Arrow" means.
constexpr Row kRows[] = {
    {"Up", SDLK_UP, KMOD_NONE, {0, 0x48}, {'8', 0x48}, {0, 0x8D}, {0, 0x98}},
    {"Down", SDLK_DOWN, KMOD_NONE, {0, 0x50}, {'2', 0x50}, {0, 0x91}, {0, 0xA0}},
    {"Left", SDLK_LEFT, KMOD_NONE, {0, 0x4B}, {'4', 0x4B}, {0, 0x73}, {0, 0x9B}},
    {"Right", SDLK_RIGHT, KMOD_NONE, {0, 0x4D}, {'6', 0x4D}, {0, 0x74}, {0, 0x9D}},
    {"Home", SDLK_HOME, KMOD_NONE, {0, 0x47}, {'7', 0x47}, {0, 0x77}, {0, 0x97}},
    {"End", SDLK_END, KMOD_NONE, {0, 0x4F}, {'1', 0x4F}, {0, 0x75}, {0, 0x9F}},
    {"PgUp", SDLK_PAGEUP, KMOD_NONE, {0, 0x49}, {'9', 0x49}, {0, 0x84}, {0, 0x99}},
    {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, {0, 0x51}, {'3', 0x51}, {0, 0x76}, {0, 0xA1}},
    {"Ins", SDLK_INSERT, KMOD_NONE, {0, 0x52}, {0, 0x52}, {0, 0x92}, {0, 0xA2}},
    {"Del", SDLK_DELETE, KMOD_NONE, {0, 0x53}, {0, 0x53}, {0, 0x93}, {0, 0xA3}},
    {"Up, Num Lock", SDLK_UP, KMOD_NUM, {0, 0x48}, {'8', 0x48}, {0, 0x8D}, {0, 0x98}},
    {"Left, Num Lock", SDLK_LEFT, KMOD_NUM, {0, 0x4B}, {'4', 0x4B}, {0, 0x73}, {0, 0x9B}},
    {"End, Num Lock", SDLK_END, KMOD_NUM, {0, 0x4F}, {'1', 0x4F}, {0, 0x75}, {0, 0x9F}},
    {"PgDn, Num Lock", SDLK_PAGEDOWN, KMOD_NUM, {0, 0x51}, {'3', 0x51}, {0, 0x76}, {0, 0xA1}},
    // The keypad without Num Lock: cursor keys, Shift gives the digits.
    {"keypad 0", SDLK_KP_0, KMOD_NONE, {0, 0x52}, {'0', 0x52}, {0, 0x92}, kNone},
    {"keypad 1", SDLK_KP_1, KMOD_NONE, {0, 0x4F}, {'1', 0x4F}, {0, 0x75}, kNone},
    {"keypad 2", SDLK_KP_2, KMOD_NONE, {0, 0x50}, {'2', 0x50}, {0, 0x91}, kNone},
    {"keypad 3", SDLK_KP_3, KMOD_NONE, {0, 0x51}, {'3', 0x51}, {0, 0x76}, kNone},
    {"keypad 4", SDLK_KP_4, KMOD_NONE, {0, 0x4B}, {'4', 0x4B}, {0, 0x73}, kNone},
    {"keypad 5", SDLK_KP_5, KMOD_NONE, kNone, {'5', 0x4C}, kNone, kNone},
    {"keypad 6", SDLK_KP_6, KMOD_NONE, {0, 0x4D}, {'6', 0x4D}, {0, 0x74}, kNone},
    {"keypad 7", SDLK_KP_7, KMOD_NONE, {0, 0x47}, {'7', 0x47}, {0, 0x77}, kNone},
    {"keypad 8", SDLK_KP_8, KMOD_NONE, {0, 0x48}, {'8', 0x48}, {0, 0x8D}, kNone},
    {"keypad 9", SDLK_KP_9, KMOD_NONE, {0, 0x49}, {'9', 0x49}, {0, 0x84}, kNone},
    // With Num Lock: digits, Shift gives the cursor keys.
    {"keypad 0, Num Lock", SDLK_KP_0, KMOD_NUM, {'0', 0x52}, {0, 0x52}, {0, 0x92}, kNone},
    {"keypad 1, Num Lock", SDLK_KP_1, KMOD_NUM, {'1', 0x4F}, {0, 0x4F}, {0, 0x75}, kNone},
    {"keypad 2, Num Lock", SDLK_KP_2, KMOD_NUM, {'2', 0x50}, {0, 0x50}, {0, 0x91}, kNone},
    {"keypad 3, Num Lock", SDLK_KP_3, KMOD_NUM, {'3', 0x51}, {0, 0x51}, {0, 0x76}, kNone},
    {"keypad 4, Num Lock", SDLK_KP_4, KMOD_NUM, {'4', 0x4B}, {0, 0x4B}, {0, 0x73}, kNone},
    {"keypad 5, Num Lock", SDLK_KP_5, KMOD_NUM, {'5', 0x4C}, kNone, kNone, kNone},
    {"keypad 6, Num Lock", SDLK_KP_6, KMOD_NUM, {'6', 0x4D}, {0, 0x4D}, {0, 0x74}, kNone},
    {"keypad 7, Num Lock", SDLK_KP_7, KMOD_NUM, {'7', 0x47}, {0, 0x47}, {0, 0x77}, kNone},
    {"keypad 8, Num Lock", SDLK_KP_8, KMOD_NUM, {'8', 0x48}, {0, 0x48}, {0, 0x8D}, kNone},
    {"keypad 9, Num Lock", SDLK_KP_9, KMOD_NUM, {'9', 0x49}, {0, 0x49}, {0, 0x84}, kNone},
    {"F1", SDLK_F1, KMOD_NONE, {0, 0x3B}, {0, 0x54}, {0, 0x5E}, {0, 0x68}},
    {"F2", SDLK_F2, KMOD_NONE, {0, 0x3C}, {0, 0x55}, {0, 0x5F}, {0, 0x69}},
    {"F3", SDLK_F3, KMOD_NONE, {0, 0x3D}, {0, 0x56}, {0, 0x60}, {0, 0x6A}},
    {"F4", SDLK_F4, KMOD_NONE, {0, 0x3E}, {0, 0x57}, {0, 0x61}, {0, 0x6B}},
    {"F5", SDLK_F5, KMOD_NONE, {0, 0x3F}, {0, 0x58}, {0, 0x62}, {0, 0x6C}},
    {"F6", SDLK_F6, KMOD_NONE, {0, 0x40}, {0, 0x59}, {0, 0x63}, {0, 0x6D}},
    {"F7", SDLK_F7, KMOD_NONE, {0, 0x41}, {0, 0x5A}, {0, 0x64}, {0, 0x6E}},
    {"F8", SDLK_F8, KMOD_NONE, {0, 0x42}, {0, 0x5B}, {0, 0x65}, {0, 0x6F}},
    {"F9", SDLK_F9, KMOD_NONE, {0, 0x43}, {0, 0x5C}, {0, 0x66}, {0, 0x70}},
    {"F10", SDLK_F10, KMOD_NONE, {0, 0x44}, {0, 0x5D}, {0, 0x67}, {0, 0x71}},
    {"Esc", SDLK_ESCAPE, KMOD_NONE, {0x1B, 0x01}, {0x1B, 0x01}, {0x1B, 0x01}, {0, 0x01}},
    {"Tab", SDLK_TAB, KMOD_NONE, {0x09, 0x0F}, {0, 0x0F}, {0, 0x94}, {0, 0xA5}},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, {0x08, 0x0E}, {0x08, 0x0E}, {0x7F, 0x0E}, {0, 0x0E}},
    {"Space", SDLK_SPACE, KMOD_NONE, {0x20, 0x39}, {0x20, 0x39}, {0x20, 0x39}, {0x20, 0x39}},
};

// Being a function of its own, it limits a failed ASSERT to one combination: the caller's loop
// goes on with the next key or modifier.
void expect_codes(const char* what, const char* mod_name, SDL_Keycode sym, Uint16 mod, Codes want) {
  BiosKey got;
  bool given = sdl_key_to_bios(sym, mod, got);
  if (want.ascii < 0) {
    // The codes are printed only when this fails, which is when the call did report a key, so the
    // message shows what was wrongly given.
    EXPECT_FALSE(given) << what << " with " << mod_name << " gave " << got.ascii << "/" << got.scan;
    return;
  }
  // An ASSERT, since got holds no result to compare when the key was refused.
  ASSERT_TRUE(given) << what << " with " << mod_name;
  EXPECT_EQ(got.ascii, want.ascii) << what << " with " << mod_name;
  EXPECT_EQ(got.scan, want.scan) << what << " with " << mod_name;
}

TEST(SdlKeys, EveryKeyOfTheTableGivesTheBiosCodesWithEachModifier) {
  const struct {
    const char* name;
    Uint16 mod;
    // A pointer to member selects the column of Row to expect, so the left and right keys of a
    // modifier share one set of codes.
    Codes Row::*codes;
  } mods[] = {
      {"no modifier", KMOD_NONE, &Row::plain}, {"left Shift", KMOD_LSHIFT, &Row::shift},
      {"right Shift", KMOD_RSHIFT, &Row::shift}, {"left Ctrl", KMOD_LCTRL, &Row::ctrl},
      {"right Ctrl", KMOD_RCTRL, &Row::ctrl}, {"left Alt", KMOD_LALT, &Row::alt},
      {"right Alt", KMOD_RALT, &Row::alt},
  };
  // The modifier and the row's lock are joined into one mask, as SDL reports them; the OR yields
  // an int, hence the cast back to Uint16. "Up, Num Lock" with left Shift takes the shift column
  // and expects {'8', 0x48}.
  for (const Row& r : kRows)
    for (const auto& m : mods)
      expect_codes(r.what, m.name, r.sym, static_cast<Uint16>(m.mod | r.lock), r.*m.codes);
}

// Keys whose Ctrl and Alt forms the program never reads on the PC either
// (the enhanced keyboard's extra codes): plain and Shift only, with and
// without Num Lock, which does not touch them.
TEST(SdlKeys, KeypadOperatorsAndEnterGiveTheBiosCodes) {
  const struct {
    const char* what;
    SDL_Keycode sym;
    // One code serves for both plain and Shift, with either lock state: these keys do not change
    // with them.
    Codes code;
  } keys[] = {
      {"keypad +", SDLK_KP_PLUS, {'+', 0x4E}},     {"keypad -", SDLK_KP_MINUS, {'-', 0x4A}},
      {"keypad *", SDLK_KP_MULTIPLY, {'*', 0x37}}, {"keypad /", SDLK_KP_DIVIDE, {'/', 0x35}},
      {"keypad Enter", SDLK_KP_ENTER, {0x0D, 0x1C}}, {"Enter", SDLK_RETURN, {0x0D, 0x1C}},
  };
  for (const auto& k : keys)
    for (Uint16 lock : {KMOD_NONE, KMOD_NUM}) {
      expect_codes(k.what, "no modifier", k.sym, lock, k.code);
      expect_codes(k.what, "Shift", k.sym, static_cast<Uint16>(KMOD_LSHIFT | lock), k.code);
    }
  // Ctrl turns the carriage return 0x0D into the line feed 0x0A and leaves the scan code 0x1C as
  // it was, on both Enter keys.
  expect_codes("Enter", "Ctrl", SDLK_RETURN, KMOD_LCTRL, {0x0A, 0x1C});
  expect_codes("keypad Enter", "Ctrl", SDLK_KP_ENTER, KMOD_LCTRL, {0x0A, 0x1C});
  // The keypad point behaves like the keypad digits: Del's code {0, 0x53} when plain, the
  // character with Num Lock or Shift, and Del's Ctrl code 0x93 with Ctrl.
  expect_codes("keypad .", "no modifier", SDLK_KP_PERIOD, KMOD_NONE, {0, 0x53});
  expect_codes("keypad .", "Num Lock", SDLK_KP_PERIOD, KMOD_NUM, {'.', 0x53});
  expect_codes("keypad .", "Shift", SDLK_KP_PERIOD, KMOD_LSHIFT, {'.', 0x53});
  expect_codes("keypad .", "Ctrl", SDLK_KP_PERIOD, KMOD_LCTRL, {0, 0x93});
}

TEST(SdlKeys, KeysWithoutAPcEquivalentGiveNothing) {
  BiosKey key;
  // A modifier pressed by itself arrives with its own bit already set in the mask, and must still
  // not count as a key.
  EXPECT_FALSE(sdl_key_to_bios(SDLK_LSHIFT, KMOD_LSHIFT, key));
  EXPECT_FALSE(sdl_key_to_bios(SDLK_AUDIOPLAY, KMOD_NONE, key));
  // A value with no entry in the table must be refused, not matched to some nearby key.
  EXPECT_FALSE(sdl_key_to_bios(SDLK_F12 + 100, KMOD_NONE, key));
}

}  // namespace

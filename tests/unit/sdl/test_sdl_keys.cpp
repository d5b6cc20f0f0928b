// The window's key table: SDL key events to the BIOS codes the program reads.
#include <gtest/gtest.h>

#include "frontends/sdl/sdl_keys.h"

namespace {

struct Case {
  const char* what;
  SDL_Keycode sym;
  Uint16 mod;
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
    ASSERT_TRUE(sdl_key_to_bios(c.sym, c.mod, key)) << c.what;
    EXPECT_EQ(key.ascii, c.ascii) << c.what;
    EXPECT_EQ(key.scan, c.scan) << c.what;
  }
}

TEST(SdlKeys, KeysWithoutAPcEquivalentGiveNothing) {
  BiosKey key;
  EXPECT_FALSE(sdl_key_to_bios(SDLK_LSHIFT, KMOD_LSHIFT, key));
  EXPECT_FALSE(sdl_key_to_bios(SDLK_AUDIOPLAY, KMOD_NONE, key));
  EXPECT_FALSE(sdl_key_to_bios(SDLK_F12 + 100, KMOD_NONE, key));
}

}  // namespace

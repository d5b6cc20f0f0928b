// SDL keyboard events to the PC key presses of key_press.h: which key (by
// its SDL key code) and the modifier and lock states. The BIOS codes follow
// from key_press_to_bios. Plain printable keys are left to the text events
// (see sdl_feed.h), as only those follow the user's layout.
#pragma once
#include <SDL.h>

#include "frontends/shared/key_press.h"

// False for keys with no PC equivalent (bare modifiers, media keys, ...).
bool sdl_key_press(SDL_Keycode sym, Uint16 mod, KeyPress& out);
// Both steps: a key event to the BIOS code the program reads.
bool sdl_key_to_bios(SDL_Keycode sym, Uint16 mod, BiosKey& out);

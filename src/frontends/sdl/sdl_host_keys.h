// The keys the window keeps for itself: Alt-Enter and F11 (fullscreen),
// Shift-F11 (the shape: square pixels or 4:3) and F12 (screenshot). The
// program reads none of them: F11 and F12 with any modifier and Alt-Enter
// give codes its key tables never use, so the program loses no key.
#pragma once
#include <SDL.h>

enum class HostKey { None, Fullscreen, Shape, Screenshot };

HostKey sdl_host_key(SDL_Keycode sym, Uint16 mod);

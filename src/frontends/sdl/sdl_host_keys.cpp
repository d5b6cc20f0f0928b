/*
 * Matches each key with its exact Shift, Ctrl and Alt state and ignores the locks, so Ctrl-F11
 * gives None and goes on to the key feed.
 */
#include "frontends/sdl/sdl_host_keys.h"

HostKey sdl_host_key(SDL_Keycode sym, Uint16 mod) {
  bool shift = (mod & KMOD_SHIFT) != 0, ctrl = (mod & KMOD_CTRL) != 0, alt = (mod & KMOD_ALT) != 0;
  bool alone = !shift && !ctrl && !alt;
  if (sym == SDLK_RETURN && alt && !ctrl && !shift) return HostKey::Fullscreen;
  if (sym == SDLK_F11 && alone) return HostKey::Fullscreen;
  if (sym == SDLK_F11 && shift && !ctrl && !alt) return HostKey::Shape;
  if (sym == SDLK_F12 && alone) return HostKey::Screenshot;
  return HostKey::None;
}

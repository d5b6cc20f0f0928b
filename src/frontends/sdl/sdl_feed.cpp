// The key-down / text split. SDL sends a key's text event right after its
// key-down, so the key-down can say in advance what to do with the text.
#include "frontends/sdl/sdl_feed.h"

#include "frontends/sdl/sdl_keys.h"
#include "frontends/shared/typed_text.h"

namespace {
Uint16 modifier_of(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LALT: return KMOD_LALT;
    case SDLK_RALT: return KMOD_RALT;
    case SDLK_LGUI: return KMOD_LGUI;
    case SDLK_RGUI: return KMOD_RGUI;
    case SDLK_MODE: return KMOD_MODE;
    default: return 0;
  }
}
}  // namespace

void sdl_feed_focus_lost(SdlKeyFeed& feed) {
  feed = SdlKeyFeed{};
  feed.take_text = false;
  feed.stale_mods = KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE;
}

Uint16 sdl_feed_mods(SdlKeyFeed& feed, SDL_Keycode sym, Uint16 mod) {
  feed.stale_mods = static_cast<Uint16>(feed.stale_mods & ~modifier_of(sym));
  return static_cast<Uint16>(mod & ~feed.stale_mods);
}

void sdl_feed_flush(SdlKeyFeed& feed, std::vector<BiosKey>& out) {
  if (!feed.pending) return;
  feed.pending = false;
  out.push_back(feed.pending_key);
}

void sdl_feed_key_down(SdlKeyFeed& feed, SDL_Keycode sym, Uint16 mod, std::vector<BiosKey>& out) {
  sdl_feed_flush(feed, out);
  bool ctrl = (mod & KMOD_CTRL) != 0, lalt = (mod & KMOD_LALT) != 0, ralt = (mod & KMOD_RALT) != 0;
  // AltGr shows as Mode, or as left Ctrl with right Alt on some systems.
  bool altgr = (mod & KMOD_MODE) != 0 || (ralt && (mod & KMOD_LCTRL) != 0 && !lalt);
  // Keys that type characters, including the layout's non-ASCII ones (the
  // keypad and named keys other than Space carry the scan code flag).
  bool printable = sym >= ' ' && (sym & SDLK_SCANCODE_MASK) == 0;
  bool right_alt_only = ralt && !lalt && !ctrl;
  if (printable && (altgr || (!ctrl && !lalt && !ralt))) {
    feed.take_text = true;
    return;
  }
  BiosKey key;
  if (!sdl_key_to_bios(sym, mod, key)) {
    // Right Alt that gives no Alt code may be AltGr typing a character.
    feed.take_text = printable && right_alt_only;
    return;
  }
  feed.take_text = false;
  if (printable && right_alt_only) {
    feed.pending = true;
    feed.pending_key = key;
    feed.pending_ch = static_cast<int>(sym);
    return;
  }
  out.push_back(key);
}

void sdl_feed_text(SdlKeyFeed& feed, const char* utf8, std::vector<BiosKey>& out) {
  std::vector<BiosKey> keys = typed_text_to_bios(utf8);
  if (feed.pending) {
    feed.pending = false;
    // The key's own character back means plain Alt; any other text is what
    // the layout's AltGr typed.
    bool own = keys.size() == 1 && (keys[0].ascii == feed.pending_ch || keys[0].ascii == bios_shifted(feed.pending_ch));
    if (own) {
      out.push_back(feed.pending_key);
      return;
    }
    out.insert(out.end(), keys.begin(), keys.end());
    return;
  }
  if (feed.take_text) out.insert(out.end(), keys.begin(), keys.end());
}

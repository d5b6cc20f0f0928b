// Which SDL keyboard events give the program its keys. Key-down events give
// the named keys, function keys, the keypad and the Ctrl and Alt forms;
// printable characters come from text-input events, which follow the
// user's layout. Each key-down decides whether the text it causes is
// taken, so no character arrives twice and none is lost.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/bios_keys.h"

struct SdlKeyFeed {
  bool take_text = true;   // the last key-down leaves its character to the text event
  // Right Alt with a letter or digit is Alt on some layouts and AltGr on
  // others; the text event that follows (if any) tells which.
  bool pending = false;
  BiosKey pending_key;
  int pending_ch = 0;      // the key's unshifted character
  // Modifiers held when the focus went: their key-ups went to another
  // window, so SDL may still count them down. Each counts again once it is
  // pressed here. Kept in the order of the events, not of SDL's own state,
  // which may already be past a focus loss the program reads late.
  Uint16 stale_mods = 0;
};

// The focus has gone: a key waiting for its text is dropped, and the
// modifiers held count only when pressed again.
void sdl_feed_focus_lost(SdlKeyFeed& feed);
// A key-down's modifiers as held in this window (a modifier key's own
// key-down counts it again).
Uint16 sdl_feed_mods(SdlKeyFeed& feed, SDL_Keycode sym, Uint16 mod);

// Each call appends the keys the event gives, in order.
void sdl_feed_key_down(SdlKeyFeed& feed, SDL_Keycode sym, Uint16 mod, std::vector<BiosKey>& out);
void sdl_feed_text(SdlKeyFeed& feed, const char* utf8, std::vector<BiosKey>& out);
// Once the queue is empty: a right-Alt key with no text after it was Alt.
void sdl_feed_flush(SdlKeyFeed& feed, std::vector<BiosKey>& out);

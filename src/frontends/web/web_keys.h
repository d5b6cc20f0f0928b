// Browser key-down events to BIOS keys, as the window front-end maps its
// own events: printable characters from the text the key types (so the
// user's layout decides them), named, function and keypad keys, and the
// Ctrl and Alt forms from the physical key. No browser code here, so the
// table is tested natively.
#pragma once
#include <string>
#include <vector>

#include "platform/bios_keys.h"

struct WebKeyEvent {
  std::string code;   // KeyboardEvent.code: the physical key ("KeyA", "Numpad4", "F5")
  std::string key;    // KeyboardEvent.key: the text it types, or the key's name
  bool shift = false, ctrl = false, alt = false, altgr = false, num_lock = false, caps_lock = false;
};

// Appends the keys one key-down gives (none for bare modifiers and keys
// with no PC equivalent).
void web_key_down(const WebKeyEvent& event, std::vector<BiosKey>& out);

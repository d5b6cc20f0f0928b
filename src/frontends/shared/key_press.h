// A key press on a real keyboard (which key, which modifiers and lock
// states) turned into the BIOS key code the system reads, as the PC BIOS
// does it: Shift and Caps Lock on letters, Ctrl and Alt forms, and the
// keypad giving digits with Num Lock or Shift, cursor keys otherwise.
// Window front-ends translate their own key events into a KeyPress.
#pragma once
#include "platform/bios_keys.h"

struct KeyPress {
  enum class Kind { Char, Named, Function, Keypad };
  Kind kind = Kind::Char;
  int ch = 0;                      // Char: the unshifted character ('a', '1', ';')
  NamedKey named = NamedKey::Esc;  // Named
  int number = 0;                  // Function: 1..10
  int keypad = 0;                  // Keypad: '0'..'9', '.', '+', '-', '*', '/', '\r'
  bool shift = false, ctrl = false, alt = false, num_lock = false, caps_lock = false;
};

// False when the BIOS gives no code for this press (a bare modifier, Ctrl
// with most punctuation, keypad 5 without Num Lock, ...).
bool key_press_to_bios(const KeyPress& press, BiosKey& out);

// Window front-ends: Shift with a cursor-block arrow, Home, End, PgUp or PgDn
// (no Ctrl, no Alt) becomes Shift with the keypad key of the same name. The
// program's "Shift-Arrow" meant the keypad, which gives digits then, and
// most keyboards today have none.
void shift_cursor_as_keypad(KeyPress& press);

// BIOS key codes of the PC keyboard (US layout), shared by every front-end:
// the scan code of each typed character, and the (ASCII, scan) pair the
// BIOS gives for a named key, a function key or a character key with Shift,
// Ctrl or Alt held. A pair the BIOS does not deliver is reported as false.
#pragma once

enum class KeyMod { None, Shift, Ctrl, Alt };
enum class NamedKey { Enter, Esc, Tab, Backspace, Space, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del };

struct BiosKey {
  int ascii = 0;   // 0 for an extended key
  int scan = 0;
};

// The scan code of the key that types this ASCII character (Ctrl codes
// 1..26 give their letter's key), 0 when no key does.
int bios_scan_of_ascii(int ascii);
// The character Shift gives on the key of this unshifted character (US
// layout): 'a' -> 'A', '1' -> '!'; other characters unchanged.
int bios_shifted(int ascii);

bool bios_named_key(NamedKey key, KeyMod mod, BiosKey& out);
bool bios_function_key(int n, KeyMod mod, BiosKey& out);   // n 1..10
// A character key (its unshifted character: a letter, digit or punctuation)
// with a modifier. None gives the character itself.
bool bios_char_key(int ascii, KeyMod mod, BiosKey& out);

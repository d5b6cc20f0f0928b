// BIOS key codes of the PC keyboard (US layout), shared by every front-end:
// the scan code of each typed character, and the (ASCII, scan) pair the
// BIOS gives for a named key, a function key or a character key with Shift,
// Ctrl or Alt held. A pair the BIOS does not deliver is reported as false.
#pragma once

// The scan codes, defined here only; the tables in bios_keys.cpp and every
// front-end use these names.
namespace Scan {
constexpr int Esc = 1, Backspace = 14, Tab = 15, Enter = 28, Space = 57;
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr int ShiftF1 = 84, ShiftF2 = 85, ShiftF3 = 86, ShiftF5 = 88, ShiftF6 = 89;
constexpr int CtrlF1 = 94, AltF1 = 104, AltF9 = 112;
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81;
constexpr int Ins = 82, Del = 83, CtrlHome = 119;
// Keypad 5, +, - and *, which have no cursor key, and the / key.
constexpr int Pad5 = 76, PadPlus = 78, PadMinus = 74, PadStar = 55, Slash = 53;
constexpr int AltQ = 16, AltW = 17, AltE = 18, AltR = 19, AltT = 20, AltY = 21, AltU = 22, AltI = 23, AltO = 24, AltP = 25;
constexpr int AltA = 30, AltS = 31, AltD = 32, AltF = 33, AltG = 34, AltH = 35, AltJ = 36, AltK = 37, AltL = 38;
constexpr int AltZ = 44, AltX = 45, AltC = 46, AltV = 47, AltB = 48, AltN = 49, AltM = 50;
constexpr int Alt1 = 120, Alt2 = 121, AltMinus = 130, AltEquals = 131;
}  // namespace Scan

// The ASCII bytes of the keys that dialogs compare what they read with.
namespace Ascii {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
}  // namespace Ascii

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

// Browser key-down events, as the page hands them over (code, key and
// modifier states), to the BIOS keys the program reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/web/web_keys.h"

namespace {

// The pair a BIOS key read gives: the character, or 0 for an extended key, and the scan code.
struct Key {
  int ascii, scan;
  // Comparing two vectors of keys needs this, and so checks their number and order too.
  bool operator==(const Key& o) const { return ascii == o.ascii && scan == o.scan; }
};

// One bit each, so that a case can join several with |, as in AltGr | Ctrl | Alt.
enum Mods { None = 0, Shift = 1, Ctrl = 2, Alt = 4, AltGr = 8, NumLock = 16, CapsLock = 32 };

// One browser event and what it must give. The label only names the case in a failure message.
struct Case {
  const char* what;
  // The code names the physical key and stays the same on every layout; the key is what the layout
  // makes of it, either UTF-8 text or a name such as "ArrowUp".
  const char* code;
  const char* key;
  int mods;
  // Empty means that the event gives no key at all. keys_of does not read this field.
  std::vector<Key> keys;
};

// Runs one event through web_key_down and reduces the result to character and scan code, the two
// values that the tests compare.
std::vector<Key> keys_of(const Case& c) {
  WebKeyEvent e;
  e.code = c.code;
  e.key = c.key;
  e.shift = c.mods & Shift;
  e.ctrl = c.mods & Ctrl;
  e.alt = c.mods & Alt;
  e.altgr = c.mods & AltGr;
  e.num_lock = c.mods & NumLock;
  e.caps_lock = c.mods & CapsLock;
  // A new list for each event, so nothing carries over from one case to the next.
  std::vector<BiosKey> out;
  web_key_down(e, out);
  std::vector<Key> keys;
  for (const BiosKey& k : out) keys.push_back({k.ascii, k.scan});
  return keys;
}

TEST(WebKeys, EachKeyDownGivesTheBiosKeysOfTheWindow) {
  // Typed text gets the scan code that belongs to the character, not to the key pressed: the slash
  // from Digit7 gives 53, the slash key's code. Text outside ASCII becomes its code page 437 code
  // with scan 0, so U+00FC gives 0x81, and a character which that page lacks gives nothing. AltGr
  // can arrive with Ctrl and Alt set as well and must still type. Alt with a letter gives 0 and
  // the letter's scan code.
  const Case cases[] = {
      {"letter", "KeyA", "a", None, {{'a', 30}}},
      {"shifted letter", "KeyA", "A", Shift, {{'A', 30}}},
      {"space", "Space", " ", None, {{' ', 57}}},
      {"German Shift-7 types a slash", "Digit7", "/", Shift, {{'/', 53}}},
      {"AltGr types what the layout gives", "KeyQ", "@", AltGr | Ctrl | Alt, {{'@', 3}}},
      {"layout letter outside ASCII", "BracketLeft", "\xC3\xBC", None, {{0x81, 0}}},
      {"AltGr e gives a character the screen lacks", "KeyE", "\xE2\x82\xAC", AltGr, {}},
      {"dead key waits for the next key", "BracketLeft", "Dead", None, {}},
      {"bare modifier", "ShiftLeft", "Shift", Shift, {}},
      {"Alt-X", "KeyX", "x", Alt, {{0, 45}}},
      {"Alt-A on a French layout, by the letter the key types", "KeyQ", "a", Alt, {{0, 30}}},
      {"Alt-1", "Digit1", "1", Alt, {{0, 120}}},
      {"Alt with punctuation gives nothing", "Slash", "/", Alt, {}},
      {"Ctrl-A", "KeyA", "a", Ctrl, {{1, 30}}},
      {"Ctrl with a digit gives nothing", "Digit1", "1", Ctrl, {}},
      {"Enter", "Enter", "Enter", None, {{13, 28}}},
      {"Escape", "Escape", "Escape", None, {{27, 1}}},
      {"Tab and Shift-Tab", "Tab", "Tab", Shift, {{0, 15}}},
      {"Backspace", "Backspace", "Backspace", None, {{8, 14}}},
      {"cursor key", "ArrowUp", "ArrowUp", None, {{0, 72}}},
      {"Ctrl-Home", "Home", "Home", Ctrl, {{0, 119}}},
      {"Delete", "Delete", "Delete", None, {{0, 83}}},
      {"F1", "F1", "F1", None, {{0, 59}}},
      {"F5 (the browser's reload)", "F5", "F5", None, {{0, 63}}},
      {"Shift-F1", "F1", "F1", Shift, {{0, 84}}},
      {"Alt-F9", "F9", "F9", Alt, {{0, 112}}},
      {"F11 has no PC key here", "F11", "F11", None, {}},
      {"keypad digit with Num Lock", "Numpad8", "8", NumLock, {{'8', 72}}},
      {"keypad digit without Num Lock is its cursor key", "Numpad8", "ArrowUp", None, {{0, 72}}},
      {"keypad 5 without Num Lock gives nothing", "Numpad5", "Clear", None, {}},
      {"keypad Enter", "NumpadEnter", "Enter", NumLock, {{13, 28}}},
      {"keypad plus", "NumpadAdd", "+", NumLock, {{'+', 78}}},
      {"Caps Lock letter", "KeyA", "A", CapsLock, {{'A', 30}}},
      // Shift with the cursor block is Shift with the keypad, as in the window.
      {"Shift-ArrowUp is Shift with keypad 8", "ArrowUp", "ArrowUp", Shift, {{'8', 72}}},
      {"Shift-ArrowLeft with Num Lock still gives 4", "ArrowLeft", "ArrowLeft", Shift | NumLock, {{'4', 75}}},
      {"Shift-Home is Shift with keypad 7", "Home", "Home", Shift, {{'7', 71}}},
      {"Shift-PageDown is Shift with keypad 3", "PageDown", "PageDown", Shift, {{'3', 81}}},
      {"Ctrl-Shift-Home stays Ctrl-Home", "Home", "Home", Ctrl | Shift, {{0, 119}}},
      {"Shift-Insert stays Insert", "Insert", "Insert", Shift, {{0, 82}}},
  };
  // The label is printed on failure, since the loop runs all cases from this one line.
  for (const Case& c : cases) EXPECT_EQ(keys_of(c), c.keys) << c.what;
}

// Every keypad key as a PC gives it (INT 16h, function 0), with Num Lock on
// and off, and Shift inverting Num Lock on the digit keys. The browser names
// the key by what it does in each state; the code stays the same.
TEST(WebKeys, EveryKeypadKeyWithNumLockOnAndOff) {
  // Scan codes are in hex here and decimal in the table above: 0x48 is the 72 of keypad 8. Num
  // Lock changes the character of a digit key but not its scan code.
  const struct {
    const char* code;
    const char* key_on;   // KeyboardEvent.key with Num Lock on
    const char* key_off;  // and off
    // The operators and Enter have the same keys in both lists; keypad 5 has an empty second list,
    // as it gives nothing without Num Lock.
    std::vector<Key> on, off;
  } pad[] = {
      {"Numpad0", "0", "Insert", {{'0', 0x52}}, {{0, 0x52}}},
      {"Numpad1", "1", "End", {{'1', 0x4F}}, {{0, 0x4F}}},
      {"Numpad2", "2", "ArrowDown", {{'2', 0x50}}, {{0, 0x50}}},
      {"Numpad3", "3", "PageDown", {{'3', 0x51}}, {{0, 0x51}}},
      {"Numpad4", "4", "ArrowLeft", {{'4', 0x4B}}, {{0, 0x4B}}},
      {"Numpad5", "5", "Clear", {{'5', 0x4C}}, {}},
      {"Numpad6", "6", "ArrowRight", {{'6', 0x4D}}, {{0, 0x4D}}},
      {"Numpad7", "7", "Home", {{'7', 0x47}}, {{0, 0x47}}},
      {"Numpad8", "8", "ArrowUp", {{'8', 0x48}}, {{0, 0x48}}},
      {"Numpad9", "9", "PageUp", {{'9', 0x49}}, {{0, 0x49}}},
      {"NumpadDecimal", ".", "Delete", {{'.', 0x53}}, {{0, 0x53}}},
      {"NumpadAdd", "+", "+", {{'+', 0x4E}}, {{'+', 0x4E}}},
      {"NumpadSubtract", "-", "-", {{'-', 0x4A}}, {{'-', 0x4A}}},
      {"NumpadMultiply", "*", "*", {{'*', 0x37}}, {{'*', 0x37}}},
      {"NumpadDivide", "/", "/", {{'/', 0x35}}, {{'/', 0x35}}},
      {"NumpadEnter", "Enter", "Enter", {{13, 0x1C}}, {{13, 0x1C}}},
  };
  for (const auto& k : pad) {
    // The last field is left empty because these cases serve only as input; the expected keys come
    // from the pad table.
    EXPECT_EQ(keys_of({"Num Lock on", k.code, k.key_on, NumLock, {}}), k.on) << k.code << " with Num Lock";
    EXPECT_EQ(keys_of({"Num Lock off", k.code, k.key_off, None, {}}), k.off) << k.code << " without Num Lock";
    // Shift turns the digit keys the other way; the operators stay.
    bool digit = k.code[6] >= '0' && k.code[6] <= '9' && k.code[7] == '\0';
    // "Numpad" is six letters long, so index 6 holds the digit and index 7 must end the string.
    // The decimal key turns as well but has a longer name, so it is compared whole.
    bool turns = digit || std::string(k.code) == "NumpadDecimal";
    // With Num Lock on, Shift makes the browser name the key as if Num Lock were off, hence
    // key_off. Numpad8 must then give 0 and 0x48, while NumpadAdd still gives '+'.
    EXPECT_EQ(keys_of({"Shift, Num Lock on", k.code, k.key_off, NumLock | Shift, {}}), turns ? k.off : k.on)
        << "Shift-" << k.code << " with Num Lock";
  }
}

}  // namespace

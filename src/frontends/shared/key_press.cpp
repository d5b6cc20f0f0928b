// Key presses to BIOS codes. The keypad digit keys double as the cursor
// block: with Num Lock, or with Shift (which inverts Num Lock), they give
// their digits, otherwise the cursor key printed on them.
#include "frontends/shared/key_press.h"

namespace {

KeyMod modifier(const KeyPress& p) {
  if (p.alt) return KeyMod::Alt;
  if (p.ctrl) return KeyMod::Ctrl;
  if (p.shift) return KeyMod::Shift;
  return KeyMod::None;
}

// The cursor key on each keypad digit ('0'..'9', 5 has none) and its scan code.
constexpr struct {
  bool has_key;
  NamedKey key;
  int scan;
} kKeypad[10] = {
    {true, NamedKey::Ins, Scan::Ins},   {true, NamedKey::End, Scan::End},   {true, NamedKey::Down, Scan::Down},
    {true, NamedKey::PgDn, Scan::PgDn}, {true, NamedKey::Left, Scan::Left}, {false, NamedKey::Esc, Scan::Pad5},
    {true, NamedKey::Right, Scan::Right}, {true, NamedKey::Home, Scan::Home}, {true, NamedKey::Up, Scan::Up},
    {true, NamedKey::PgUp, Scan::PgUp},
};

bool keypad_key(const KeyPress& p, BiosKey& out) {
  switch (p.keypad) {
    case '\r': return bios_named_key(NamedKey::Enter, modifier(p), out);
    case '+': out = {'+', Scan::PadPlus}; return !p.alt && !p.ctrl;
    case '-': out = {'-', Scan::PadMinus}; return !p.alt && !p.ctrl;
    case '*': out = {'*', Scan::PadStar}; return !p.alt && !p.ctrl;
    case '/': out = {'/', Scan::Slash}; return !p.alt && !p.ctrl;
    default: break;
  }
  bool digits = p.num_lock != p.shift;
  if (p.keypad == '.') {
    if (digits && !p.ctrl && !p.alt) {
      out = {'.', Scan::Del};
      return true;
    }
    return bios_named_key(NamedKey::Del, p.ctrl ? KeyMod::Ctrl : p.alt ? KeyMod::Alt : KeyMod::None, out);
  }
  if (p.keypad < '0' || p.keypad > '9') return false;
  const auto& k = kKeypad[p.keypad - '0'];
  if (p.alt) return false;   // Alt with keypad digits composes characters on a PC
  if (digits && !p.ctrl) {
    out = {p.keypad, k.scan};
    return true;
  }
  if (!k.has_key) return false;
  return bios_named_key(k.key, p.ctrl ? KeyMod::Ctrl : KeyMod::None, out);
}

}  // namespace

void shift_cursor_as_keypad(KeyPress& p) {
  if (p.kind != KeyPress::Kind::Named || !p.shift || p.ctrl || p.alt) return;
  // Keypad 1 to 9: Ins on keypad 0 has no digit to give with Shift here.
  for (int digit = 1; digit <= 9; ++digit) {
    if (!kKeypad[digit].has_key || kKeypad[digit].key != p.named) continue;
    // Num Lock does not matter: the cursor block never gives digits
    // unshifted, so Shift must always give them.
    p.kind = KeyPress::Kind::Keypad;
    p.keypad = '0' + digit;
    p.num_lock = false;
    return;
  }
}

bool key_press_to_bios(const KeyPress& p, BiosKey& out) {
  switch (p.kind) {
    case KeyPress::Kind::Function: return bios_function_key(p.number, modifier(p), out);
    case KeyPress::Kind::Named: return bios_named_key(p.named, modifier(p), out);
    case KeyPress::Kind::Keypad: return keypad_key(p, out);
    case KeyPress::Kind::Char: break;
  }
  int c = p.ch;
  if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  if (p.alt || p.ctrl) return bios_char_key(c, p.alt ? KeyMod::Alt : KeyMod::Ctrl, out);
  bool letter = c >= 'a' && c <= 'z';
  bool upper = letter ? p.shift != p.caps_lock : p.shift;
  if (!bios_char_key(c, upper ? KeyMod::Shift : KeyMod::None, out)) return false;
  return true;
}

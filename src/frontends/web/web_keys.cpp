// The tables follow the DOM's key codes; the BIOS codes come from the
// shared key_press_to_bios, and typed text from the shared text decoding, so
// every front-end gives a key the same code.
#include "frontends/web/web_keys.h"

#include <cstdlib>
#include <cstring>

#include "frontends/shared/key_press.h"
#include "frontends/shared/typed_text.h"

namespace {

constexpr struct {
  const char* code;
  NamedKey key;
} kNamed[] = {
    {"Enter", NamedKey::Enter},     {"Escape", NamedKey::Esc},     {"Tab", NamedKey::Tab},
    {"Backspace", NamedKey::Backspace}, {"Space", NamedKey::Space}, {"ArrowUp", NamedKey::Up},
    {"ArrowDown", NamedKey::Down},  {"ArrowLeft", NamedKey::Left}, {"ArrowRight", NamedKey::Right},
    {"Home", NamedKey::Home},       {"End", NamedKey::End},        {"PageUp", NamedKey::PgUp},
    {"PageDown", NamedKey::PgDn},   {"Insert", NamedKey::Ins},     {"Delete", NamedKey::Del},
};

constexpr struct {
  const char* code;
  int keypad;
} kKeypad[] = {
    {"NumpadDecimal", '.'}, {"NumpadAdd", '+'},    {"NumpadSubtract", '-'},
    {"NumpadMultiply", '*'}, {"NumpadDivide", '/'}, {"NumpadEnter", '\r'},
};

// The unshifted US character on a physical key, 0 when it has none.
constexpr struct {
  const char* code;
  int ch;
} kPunctuation[] = {
    {"Minus", '-'},     {"Equal", '='}, {"BracketLeft", '['}, {"BracketRight", ']'}, {"Backslash", '\\'},
    {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},  {"Comma", ','},        {"Period", '.'},
    {"Slash", '/'},
};

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// One character typed (one UTF-8 code point), not a key name like "Shift".
bool is_text(const std::string& key) {
  if (key.empty()) return false;
  auto lead = static_cast<unsigned char>(key[0]);
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return key.size() == length && (lead >= 0x20 && lead != 0x7F);
}

// Which key it is, without the text: named, keypad, function or character.
bool key_press(const WebKeyEvent& e, KeyPress& p) {
  for (const auto& k : kNamed) {
    if (e.code == k.code) {
      p.kind = KeyPress::Kind::Named;
      p.named = k.key;
      return true;
    }
  }
  for (const auto& k : kKeypad) {
    if (e.code == k.code) {
      p.kind = KeyPress::Kind::Keypad;
      p.keypad = k.keypad;
      return true;
    }
  }
  if (starts_with(e.code, "Numpad") && e.code.size() == 7 && e.code[6] >= '0' && e.code[6] <= '9') {
    p.kind = KeyPress::Kind::Keypad;
    p.keypad = e.code[6];
    return true;
  }
  if (e.code.size() >= 2 && e.code[0] == 'F' && std::strspn(e.code.c_str() + 1, "0123456789") == e.code.size() - 1) {
    int n = std::atoi(e.code.c_str() + 1);
    if (n < 1 || n > 10) return false;
    p.kind = KeyPress::Kind::Function;
    p.number = n;
    return true;
  }
  p.kind = KeyPress::Kind::Char;
  // Letters as the layout has them, the other keys by their US position.
  if (e.key.size() == 1 && ((e.key[0] >= 'a' && e.key[0] <= 'z') || (e.key[0] >= 'A' && e.key[0] <= 'Z'))) {
    p.ch = e.key[0] | 0x20;
    return true;
  }
  if (starts_with(e.code, "Key") && e.code.size() == 4) {
    p.ch = e.code[3] | 0x20;
    return true;
  }
  if (starts_with(e.code, "Digit") && e.code.size() == 6) {
    p.ch = e.code[5];
    return true;
  }
  for (const auto& k : kPunctuation) {
    if (e.code == k.code) {
      p.ch = k.ch;
      return true;
    }
  }
  return false;
}

}  // namespace

void web_key_down(const WebKeyEvent& e, std::vector<BiosKey>& out) {
  KeyPress p;
  p.shift = e.shift;
  p.ctrl = e.ctrl && !e.altgr;
  p.alt = e.alt && !e.altgr;
  p.num_lock = e.num_lock;
  p.caps_lock = e.caps_lock;
  bool known = key_press(e, p);
  if (known) shift_cursor_as_keypad(p);
  if (!known || p.kind == KeyPress::Kind::Char) {
    // What the key types, when it types something without Ctrl or Alt; a
    // dead key or one composing a character types nothing yet.
    bool plain = !p.ctrl && !p.alt;
    if (plain && is_text(e.key)) {
      std::vector<BiosKey> keys = typed_text_to_bios(e.key.c_str());
      out.insert(out.end(), keys.begin(), keys.end());
    }
    if (plain || !known) return;
  }
  BiosKey key;
  if (key_press_to_bios(p, key)) out.push_back(key);
}

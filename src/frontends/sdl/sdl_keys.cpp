// The SDL key table: named keys, function keys and keypad keys by SDL key
// code; every printable ASCII key code is the unshifted character itself.
// Shift with a cursor-block arrow, Home, End, PgUp or PgDn is read as Shift
// with the keypad key of the same name: the program's "Shift-Arrow" meant
// the keypad (which gives digits then), and most keyboards today have none.
#include "frontends/sdl/sdl_keys.h"

namespace {

constexpr struct {
  SDL_Keycode sym;
  NamedKey key;
  int keypad;   // the keypad key of the same name that Shift turns it into, 0 for none
} kNamed[] = {
    {SDLK_RETURN, NamedKey::Enter, 0},  {SDLK_ESCAPE, NamedKey::Esc, 0},  {SDLK_TAB, NamedKey::Tab, 0},
    {SDLK_BACKSPACE, NamedKey::Backspace, 0}, {SDLK_SPACE, NamedKey::Space, 0}, {SDLK_UP, NamedKey::Up, '8'},
    {SDLK_DOWN, NamedKey::Down, '2'},   {SDLK_LEFT, NamedKey::Left, '4'},  {SDLK_RIGHT, NamedKey::Right, '6'},
    {SDLK_HOME, NamedKey::Home, '7'},   {SDLK_END, NamedKey::End, '1'},    {SDLK_PAGEUP, NamedKey::PgUp, '9'},
    {SDLK_PAGEDOWN, NamedKey::PgDn, '3'}, {SDLK_INSERT, NamedKey::Ins, 0}, {SDLK_DELETE, NamedKey::Del, 0},
};

constexpr struct {
  SDL_Keycode sym;
  int keypad;
} kKeypad[] = {
    {SDLK_KP_0, '0'}, {SDLK_KP_1, '1'}, {SDLK_KP_2, '2'}, {SDLK_KP_3, '3'}, {SDLK_KP_4, '4'},
    {SDLK_KP_5, '5'}, {SDLK_KP_6, '6'}, {SDLK_KP_7, '7'}, {SDLK_KP_8, '8'}, {SDLK_KP_9, '9'},
    {SDLK_KP_PERIOD, '.'}, {SDLK_KP_PLUS, '+'}, {SDLK_KP_MINUS, '-'}, {SDLK_KP_MULTIPLY, '*'},
    {SDLK_KP_DIVIDE, '/'}, {SDLK_KP_ENTER, '\r'},
};

constexpr SDL_Keycode kFunction[10] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5,
                                       SDLK_F6, SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10};

}  // namespace

bool sdl_key_press(SDL_Keycode sym, Uint16 mod, KeyPress& out) {
  out = KeyPress{};
  out.shift = (mod & KMOD_SHIFT) != 0;
  out.ctrl = (mod & KMOD_CTRL) != 0;
  out.alt = (mod & KMOD_ALT) != 0;
  out.num_lock = (mod & KMOD_NUM) != 0;
  out.caps_lock = (mod & KMOD_CAPS) != 0;
  for (const auto& k : kNamed) {
    if (sym != k.sym) continue;
    // Num Lock does not matter here: the cursor block never gives digits
    // unshifted, so Shift must always give them.
    if (k.keypad && out.shift && !out.ctrl && !out.alt) {
      out.kind = KeyPress::Kind::Keypad;
      out.keypad = k.keypad;
      out.num_lock = false;
      return true;
    }
    out.kind = KeyPress::Kind::Named;
    out.named = k.key;
    return true;
  }
  for (const auto& k : kKeypad) {
    if (sym == k.sym) {
      out.kind = KeyPress::Kind::Keypad;
      out.keypad = k.keypad;
      return true;
    }
  }
  for (int i = 0; i < 10; ++i) {
    if (sym == kFunction[i]) {
      out.kind = KeyPress::Kind::Function;
      out.number = i + 1;
      return true;
    }
  }
  if (sym > 32 && sym < 127) {
    out.kind = KeyPress::Kind::Char;
    out.ch = static_cast<int>(sym);
    return true;
  }
  return false;
}

bool sdl_key_to_bios(SDL_Keycode sym, Uint16 mod, BiosKey& out) {
  KeyPress press;
  return sdl_key_press(sym, mod, press) && key_press_to_bios(press, out);
}

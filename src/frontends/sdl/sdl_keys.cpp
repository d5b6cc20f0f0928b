// The SDL key table: named keys, function keys and keypad keys by SDL key
// code; every printable ASCII key code is the unshifted character itself.
// Shift with a cursor-block key is read as Shift with the keypad key of the
// same name (shift_cursor_as_keypad).
#include "frontends/sdl/sdl_keys.h"

namespace {

constexpr struct {
  SDL_Keycode sym;
  NamedKey key;
} kNamed[] = {
    {SDLK_RETURN, NamedKey::Enter},  {SDLK_ESCAPE, NamedKey::Esc},   {SDLK_TAB, NamedKey::Tab},
    {SDLK_BACKSPACE, NamedKey::Backspace}, {SDLK_SPACE, NamedKey::Space}, {SDLK_UP, NamedKey::Up},
    {SDLK_DOWN, NamedKey::Down},     {SDLK_LEFT, NamedKey::Left},    {SDLK_RIGHT, NamedKey::Right},
    {SDLK_HOME, NamedKey::Home},     {SDLK_END, NamedKey::End},      {SDLK_PAGEUP, NamedKey::PgUp},
    {SDLK_PAGEDOWN, NamedKey::PgDn}, {SDLK_INSERT, NamedKey::Ins},   {SDLK_DELETE, NamedKey::Del},
};

// Keypad keys are told apart by character. Keypad Enter is '\r' here, while the main Enter key is
// a named key.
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

// Clears out first, so a reused KeyPress keeps nothing from an earlier key, then tries the tables
// and last the plain character range. On false, out still holds the modifier and lock states but
// no key.
bool sdl_key_press(SDL_Keycode sym, Uint16 mod, KeyPress& out) {
  out = KeyPress{};
  out.shift = (mod & KMOD_SHIFT) != 0;
  out.ctrl = (mod & KMOD_CTRL) != 0;
  out.alt = (mod & KMOD_ALT) != 0;
  out.num_lock = (mod & KMOD_NUM) != 0;
  out.caps_lock = (mod & KMOD_CAPS) != 0;
  for (const auto& k : kNamed) {
    if (sym != k.sym) continue;
    out.kind = KeyPress::Kind::Named;
    out.named = k.key;
    // Comes after the kind, the key and the Shift state are set, as it works on the finished
    // press.
    shift_cursor_as_keypad(out);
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
      // Counted from one: index 0 is F1 and index 9 is F10. F11 and F12 match nothing here or
      // below and give false.
      out.number = i + 1;
      return true;
    }
  }
  // Leaves 33 to 126, as Space (32) and Delete (127) were taken as named keys above. Shift does
  // not change the code: Shift-A arrives as 'a' with shift set.
  if (sym > 32 && sym < 127) {
    out.kind = KeyPress::Kind::Char;
    out.ch = static_cast<int>(sym);
    return true;
  }
  return false;
}

// The second step runs only for a recognised key, so a bare modifier leaves out untouched.
bool sdl_key_to_bios(SDL_Keycode sym, Uint16 mod, BiosKey& out) {
  KeyPress press;
  return sdl_key_press(sym, mod, press) && key_press_to_bios(press, out);
}

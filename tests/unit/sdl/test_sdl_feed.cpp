// The split between key-down and text events: each key, given as its
// key-down and the text SDL sends after it, gives its BIOS keys once.
#include <gtest/gtest.h>

#include <vector>

#include "frontends/sdl/sdl_feed.h"
#include "frontends/shared/typed_text.h"

namespace {

// The two parts of a BiosKey that the tests compare, in a form that the expected lists can be
// written in.
struct Key {
  int ascii, scan;
};

// Keeps order and number of keys, so a key delivered twice or too early shows up as a difference.
std::vector<Key> plain(const std::vector<BiosKey>& keys) {
  std::vector<Key> out;
  for (const BiosKey& k : keys) out.push_back({k.ascii, k.scan});
  return out;
}

// Needed by the vector comparison in EXPECT_EQ, which also compares lengths.
bool operator==(const Key& a, const Key& b) { return a.ascii == b.ascii && a.scan == b.scan; }

// One key press and its expected result; an empty keys list means that the press must give
// nothing.
struct Case {
  const char* what;
  SDL_Keycode sym;
  Uint16 mod;
  const char* text;   // what SDL sends after the key-down, nullptr for nothing
  std::vector<Key> keys;
};

// A key-down, its text, and the end of the queue.
std::vector<Key> feed_one(SdlKeyFeed& feed, const Case& c) {
  std::vector<BiosKey> out;
  // The calls follow the order of the event queue. A right-Alt key-down cannot be settled alone:
  // other text makes it AltGr, its own letter or no text makes it Alt. The flush settles one that
  // got no text, as with right Alt and X, which then gives {0, 45}.
  sdl_feed_key_down(feed, c.sym, c.mod, out);
  if (c.text) sdl_feed_text(feed, c.text, out);
  sdl_feed_flush(feed, out);
  return plain(out);
}

TEST(SdlFeed, EveryKeyArrivesOnceFromTheRightEvent) {
  // For typed text the scan code belongs to the character's place on a US keyboard, not to the key
  // pressed: a German Shift-7 gives '/' with 53, and AltGr-Q gives '@' with 3, the code of the 2
  // key. Keypad keys keep their own codes, so 8 comes with 72.
  const Case cases[] = {
      {"letter", SDLK_a, KMOD_NONE, "a", {{'a', 30}}},
      {"shifted letter", SDLK_a, KMOD_LSHIFT, "A", {{'A', 30}}},
      {"space", SDLK_SPACE, KMOD_NONE, " ", {{' ', 57}}},
      {"German Shift-7 types a slash", SDLK_7, KMOD_LSHIFT, "/", {{'/', 53}}},
      {"German AltGr sharp s (right Alt) types a backslash", 223, KMOD_RALT, "\\", {{'\\', 43}}},
      {"AltGr as Ctrl and right Alt", SDLK_q, KMOD_LCTRL | KMOD_RALT, "@", {{'@', 3}}},
      {"AltGr as Mode", SDLK_q, KMOD_MODE, "@", {{'@', 3}}},
      {"right Alt as AltGr on a letter", SDLK_q, KMOD_RALT, "@", {{'@', 3}}},
      {"right Alt as Alt with its letter back", SDLK_x, KMOD_RALT, "x", {{0, 45}}},
      {"right Alt as Alt with no text", SDLK_x, KMOD_RALT, nullptr, {{0, 45}}},
      {"AltGr e gives a character the screen lacks", SDLK_e, KMOD_RALT, "\xE2\x82\xAC", {}},
      {"layout letter outside ASCII", 252, KMOD_NONE, "\xC3\xBC", {{0x81, 0}}},
      {"dead key waits for the next key", 0x5E, KMOD_NONE, nullptr, {}},
      {"Alt-X, its text dropped", SDLK_x, KMOD_LALT, "x", {{0, 45}}},
      {"Alt-1", SDLK_1, KMOD_LALT, "1", {{0, 120}}},
      {"Alt with punctuation gives nothing", SDLK_SLASH, KMOD_LALT, "/", {}},
      {"Ctrl-A", SDLK_a, KMOD_LCTRL, nullptr, {{1, 30}}},
      {"Ctrl with a digit gives nothing", SDLK_1, KMOD_LCTRL, "1", {}},
      {"Ctrl-Home", SDLK_HOME, KMOD_LCTRL, nullptr, {{0, 119}}},
      {"Ctrl-Space", SDLK_SPACE, KMOD_LCTRL, nullptr, {{' ', 57}}},
      {"Enter", SDLK_RETURN, KMOD_NONE, nullptr, {{13, 28}}},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, nullptr, {{27, 1}}},
      {"Tab", SDLK_TAB, KMOD_NONE, nullptr, {{9, 15}}},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, nullptr, {{8, 14}}},
      {"Left", SDLK_LEFT, KMOD_NONE, nullptr, {{0, 75}}},
      {"Shift-F2", SDLK_F2, KMOD_LSHIFT, nullptr, {{0, 85}}},
      {"Alt-F9", SDLK_F9, KMOD_LALT, nullptr, {{0, 112}}},
      {"keypad digit with NumLock, its text dropped", SDLK_KP_8, KMOD_NUM, "8", {{'8', 72}}},
      {"shifted keypad arrow, its text dropped", SDLK_KP_4, KMOD_LSHIFT, "4", {{'4', 75}}},
      {"keypad arrow", SDLK_KP_4, KMOD_NONE, nullptr, {{0, 75}}},
      {"keypad 5 without NumLock gives nothing", SDLK_KP_5, KMOD_NONE, "5", {}},
      {"keypad slash, its text dropped", SDLK_KP_DIVIDE, KMOD_NONE, "/", {{'/', 53}}},
      {"bare modifier", SDLK_LSHIFT, KMOD_LSHIFT, nullptr, {}},
  };
  for (const Case& c : cases) {
    // A fresh feed per case, so that a key still waiting in one case cannot leak into the next.
    SdlKeyFeed feed;
    EXPECT_EQ(feed_one(feed, c), c.keys) << c.what;
  }
}

TEST(SdlFeed, KeysTypedAheadKeepTheirOrder) {
  // One queue's worth: Alt-F, a, keypad 1, Shift-7 on a German layout, a
  // right-Alt letter resolved by the next key-down, and Enter.
  SdlKeyFeed feed;
  std::vector<BiosKey> out;
  sdl_feed_key_down(feed, SDLK_f, KMOD_LALT, out);
  // Alt-F was already delivered as {0, 33} by its key-down, so this text must add nothing.
  sdl_feed_text(feed, "f", out);
  sdl_feed_key_down(feed, SDLK_a, KMOD_NONE, out);
  sdl_feed_text(feed, "a", out);
  sdl_feed_key_down(feed, SDLK_KP_1, KMOD_NUM, out);
  // Dropped as well: the keypad key-down gave '1' with scan 79, and a second '1' from the text
  // would carry the top row's scan code 2.
  sdl_feed_text(feed, "1", out);
  sdl_feed_key_down(feed, SDLK_7, KMOD_LSHIFT, out);
  sdl_feed_text(feed, "/", out);
  sdl_feed_key_down(feed, SDLK_x, KMOD_RALT, out);
  // No text came for the right-Alt X, so this key-down must first release it as Alt-X and only
  // then add Enter; the other order would swap the last two keys.
  sdl_feed_key_down(feed, SDLK_RETURN, KMOD_NONE, out);
  sdl_feed_flush(feed, out);
  const std::vector<Key> want = {{0, 33}, {'a', 30}, {'1', 79}, {'/', 53}, {0, 45}, {13, 28}};
  EXPECT_EQ(plain(out), want);
}

// The focus went with Alt down (its key-up went elsewhere) and came back:
// SDL may still count Alt, so a key gives its plain form until Alt is
// pressed here again. The loss may be read after that new Alt was already
// counted by SDL (a child program's end), which the order of events tells.
TEST(SdlFeed, ModifiersHeldAtAFocusLossCountOnlyOncePressedAgain) {
  SdlKeyFeed feed;
  std::vector<BiosKey> out;
  auto down = [&](SDL_Keycode sym, Uint16 mod) { sdl_feed_key_down(feed, sym, sdl_feed_mods(feed, sym, mod), out); };
  down(SDLK_LALT, KMOD_LALT);
  sdl_feed_focus_lost(feed);
  down(SDLK_F9, KMOD_LALT);       // Alt stuck in SDL: plain F9
  down(SDLK_LALT, KMOD_LALT);     // pressed here again
  down(SDLK_F9, KMOD_LALT);
  sdl_feed_focus_lost(feed);
  down(SDLK_F2, KMOD_LSHIFT);     // Shift too
  down(SDLK_RSHIFT, KMOD_RSHIFT); // the other Shift does not bring the left one back
  down(SDLK_F2, KMOD_LSHIFT);
  down(SDLK_F2, KMOD_RSHIFT);
  sdl_feed_flush(feed, out);
  const std::vector<Key> want = {{0, 67}, {0, 112}, {0, 60}, {0, 60}, {0, 85}};
  EXPECT_EQ(plain(out), want);
}

TEST(TypedText, BecomesOneKeyPerCharacter) {
  const struct {
    const char* text;
    std::vector<Key> keys;
  } cases[] = {
      {"a", {{'a', 30}}},
      {"A", {{'A', 30}}},
      {"/", {{'/', 53}}},
      {"\\", {{'\\', 43}}},
      {"~", {{'~', 41}}},
      {"\xC3\xA9", {{130, 0}}},          // e acute
      {"\xE2\x82\xAC", {}},              // the euro sign is not in the code page
      {"\xCE\xB1", {{224, 0}}},          // alpha
      {"Ab 1", {{'A', 30}, {'b', 48}, {' ', 57}, {'1', 2}}},
      {"x\xE2\x82\xAC\xC3\xA9y", {{'x', 45}, {130, 0}, {'y', 21}}},
      {"\x80z\xC3", {{'z', 44}}},         // stray and cut-off bytes are skipped
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(plain(typed_text_to_bios(c.text)), c.keys) << c.text;
}

}  // namespace

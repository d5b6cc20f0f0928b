// Keys handed to the program one at a time, each when it waits for one,
// with a copy of the screen taken at every wait: what the user saw then.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "unit/display/screen_probe.h"

namespace feed {
struct Key { int ascii, scan; };
inline Key ch(char c) { return {static_cast<unsigned char>(c), 0}; }
inline Key ext(int scan) { return {0, scan}; }
constexpr Key kEnter{13, 28}, kEsc{27, 1}, kBackspace{8, 14};

inline std::deque<Key>& script() { static std::deque<Key> s; return s; }
inline std::vector<std::vector<uint8_t>>& shots() { static std::vector<std::vector<uint8_t>> s; return s; }

inline void on_wait() {
  shots().push_back(probe::screen());
  if (script().empty()) throw OutOfKeys();
  Key k = script().front();
  script().pop_front();
  kb_push_key(k.ascii, k.scan);
}

// Installs the feed with these keys (after probe::fresh_display).
inline void keys(std::vector<Key> ks) {
  script().assign(ks.begin(), ks.end());
  shots().clear();
  Host.wait_key = on_wait;
}
inline void text(std::vector<Key>& ks, const std::string& t) {
  for (char c : t) ks.push_back(ch(c));
}
}  // namespace feed

// UTF-8 decoding is lenient: a malformed sequence loses its lead byte and
// decoding goes on, so one bad character never swallows the rest.
#include "frontends/shared/typed_text.h"

#include <cstddef>

#include "platform/font.h"

namespace {

// The code point starting at s[i]; advances i. -1 for a malformed sequence.
long next_code_point(const unsigned char* s, std::size_t& i) {
  unsigned c = s[i++];
  if (c < 0x80) return c;
  int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return -1;
  long cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if ((s[i] & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (s[i++] & 0x3F);
  }
  return cp;
}

// The code page byte (128..255) showing this character, 0 when none does.
// The low codes have glyphs too, but the program reads them as control keys.
int cp437_byte(long cp) {
  for (int b = 128; b < 256; ++b)
    if (Cp437Unicode[b] == cp) return b;
  return 0;
}

}  // namespace

std::vector<BiosKey> typed_text_to_bios(const char* utf8) {
  std::vector<BiosKey> keys;
  if (!utf8) return keys;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  for (std::size_t i = 0; s[i];) {
    long cp = next_code_point(s, i);
    if (cp >= 32 && cp <= 126) {
      int c = static_cast<int>(cp);
      keys.push_back({c, bios_scan_of_ascii(c)});
    } else if (int b = cp > 126 ? cp437_byte(cp) : 0) {
      keys.push_back({b, 0});
    }
  }
  return keys;
}

// The BIOS key tables. Scan codes follow the rows of the PC keyboard; the
// Ctrl and Alt forms of the cursor block and function keys are the BIOS's
// extended codes (Shift-F1..F10 84..93, Ctrl 94..103, Alt 104..113,
// Alt-1..0 120..129, Ctrl-Home 119).
#include "platform/bios_keys.h"

#include <cstring>

namespace {

struct KeyRow {
  int scan;
  const char* plain;
  const char* shifted;
};
constexpr KeyRow kRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

constexpr BiosKey kMissing = {-1, 0};
// Plain, Shift, Ctrl and Alt forms of each named key, in NamedKey order.
constexpr BiosKey kNamed[][4] = {
    {{13, 28}, {13, 28}, {10, 28}, {0, 28}},       // Enter
    {{27, 1}, {27, 1}, {27, 1}, {0, 1}},           // Esc
    {{9, 15}, {0, 15}, {0, 148}, {0, 165}},        // Tab
    {{8, 14}, {8, 14}, {127, 14}, {0, 14}},        // Backspace
    {{32, 57}, {32, 57}, {32, 57}, {32, 57}},      // Space
    {{0, 72}, {0, 72}, {0, 141}, {0, 152}},        // Up
    {{0, 80}, {0, 80}, {0, 145}, {0, 160}},        // Down
    {{0, 75}, {0, 75}, {0, 115}, {0, 155}},        // Left
    {{0, 77}, {0, 77}, {0, 116}, {0, 157}},        // Right
    {{0, 71}, {0, 71}, {0, 119}, {0, 151}},        // Home
    {{0, 79}, {0, 79}, {0, 117}, {0, 159}},        // End
    {{0, 73}, {0, 73}, {0, 132}, {0, 153}},        // PgUp
    {{0, 81}, {0, 81}, {0, 118}, {0, 161}},        // PgDn
    {{0, 82}, {0, 82}, {0, 146}, {0, 162}},        // Ins
    {{0, 83}, {0, 83}, {0, 147}, {0, 163}},        // Del
};

}  // namespace

int bios_scan_of_ascii(int ascii) {
  switch (ascii) {
    case ' ': return 57;
    case '\r': case '\n': return 28;
    case '\t': return 15;
    case 8: return 14;
    case 27: return 1;
    default: break;
  }
  if (ascii >= 1 && ascii <= 26) return bios_scan_of_ascii('a' + ascii - 1);
  if (ascii <= 32 || ascii > 126) return 0;
  for (const KeyRow& row : kRows) {
    if (const char* p = std::strchr(row.plain, ascii)) return row.scan + static_cast<int>(p - row.plain);
    if (const char* p = std::strchr(row.shifted, ascii)) return row.scan + static_cast<int>(p - row.shifted);
  }
  return 0;
}

int bios_shifted(int ascii) {
  if (ascii <= 32 || ascii > 126) return ascii;
  for (const KeyRow& row : kRows)
    if (const char* p = std::strchr(row.plain, ascii)) return static_cast<unsigned char>(row.shifted[p - row.plain]);
  return ascii;
}

bool bios_named_key(NamedKey key, KeyMod mod, BiosKey& out) {
  out = kNamed[static_cast<int>(key)][static_cast<int>(mod)];
  return out.ascii >= 0;
}

bool bios_function_key(int n, KeyMod mod, BiosKey& out) {
  if (n < 1 || n > 10) return false;
  static constexpr int kFirst[] = {59, 84, 94, 104};
  out = {0, kFirst[static_cast<int>(mod)] + n - 1};
  return true;
}

bool bios_char_key(int ascii, KeyMod mod, BiosKey& out) {
  int scan = bios_scan_of_ascii(ascii);
  if (scan == 0 || ascii <= 32) return false;
  bool letter = ascii >= 'a' && ascii <= 'z';
  bool digit = ascii >= '0' && ascii <= '9';
  switch (mod) {
    case KeyMod::None: out = {ascii, scan}; return true;
    case KeyMod::Shift: out = {bios_shifted(ascii), scan}; return true;
    case KeyMod::Ctrl:
      if (letter) out = {ascii - 'a' + 1, scan};
      else if (ascii == '[') out = {27, scan};
      else if (ascii == '\\') out = {28, scan};
      else if (ascii == ']') out = {29, scan};
      else if (ascii == '6') out = {30, scan};
      else if (ascii == '-') out = {31, scan};
      else if (ascii == '2') out = {0, 3};
      else return false;
      return true;
    case KeyMod::Alt:
      if (letter) out = {0, scan};
      else if (digit) out = {0, 120 + (ascii == '0' ? 9 : ascii - '1')};
      else if (ascii == '-') out = {0, 130};
      else if (ascii == '=') out = {0, 131};
      else return false;
      return true;
  }
  return false;
}

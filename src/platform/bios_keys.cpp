// The BIOS key tables. Scan codes follow the rows of the PC keyboard; the
// Ctrl and Alt forms of the cursor block and function keys are the BIOS's
// extended codes (Shift-F1..F10 84..93, Ctrl 94..103, Alt 104..113,
// Alt-1..0 120..129, Ctrl-Home 119).
#include "platform/bios_keys.h"

#include <cstring>

namespace {

// The two strings run in parallel: one index means one key in both, and its scan code is scan plus
// that index. They must keep equal lengths, because bios_shifted reads shifted at a position found
// in plain.
struct KeyRow {
  int scan;
  const char* plain;
  const char* shifted;
};
// A row holds only keys whose scan codes follow without a gap: 'd' at index 2 of the row from 30
// gives 32. The third row ends at 41 and the next key is 43, hence the separate fourth row.
constexpr KeyRow kRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// Plain, Shift, Ctrl and Alt forms of each named key, in NamedKey order.
constexpr BiosKey kNamed[][4] = {
    {{13, Scan::Enter}, {13, Scan::Enter}, {10, Scan::Enter}, {0, Scan::Enter}},       // Enter
    {{27, Scan::Esc}, {27, Scan::Esc}, {27, Scan::Esc}, {0, Scan::Esc}},           // Esc
    {{9, Scan::Tab}, {0, Scan::Tab}, {0, 148}, {0, 165}},        // Tab
    {{8, Scan::Backspace}, {8, Scan::Backspace}, {127, Scan::Backspace}, {0, Scan::Backspace}},        // Backspace
    {{32, Scan::Space}, {32, Scan::Space}, {32, Scan::Space}, {32, Scan::Space}},      // Space
    {{0, Scan::Up}, {0, Scan::Up}, {0, 141}, {0, 152}},        // Up
    {{0, Scan::Down}, {0, Scan::Down}, {0, 145}, {0, 160}},        // Down
    {{0, Scan::Left}, {0, Scan::Left}, {0, 115}, {0, 155}},        // Left
    {{0, Scan::Right}, {0, Scan::Right}, {0, 116}, {0, 157}},        // Right
    {{0, Scan::Home}, {0, Scan::Home}, {0, Scan::CtrlHome}, {0, 151}},        // Home
    {{0, Scan::End}, {0, Scan::End}, {0, 117}, {0, 159}},        // End
    {{0, Scan::PgUp}, {0, Scan::PgUp}, {0, 132}, {0, 153}},        // PgUp
    {{0, Scan::PgDn}, {0, Scan::PgDn}, {0, 118}, {0, 161}},        // PgDn
    {{0, Scan::Ins}, {0, Scan::Ins}, {0, 146}, {0, 162}},        // Ins
    {{0, Scan::Del}, {0, Scan::Del}, {0, 147}, {0, 163}},        // Del
};

}  // namespace

int bios_scan_of_ascii(int ascii) {
  switch (ascii) {
    case ' ': return Scan::Space;
    case '\r': case '\n': return Scan::Enter;
    case '\t': return Scan::Tab;
    case Ascii::Backspace: return Scan::Backspace;
    case Ascii::Esc: return Scan::Esc;
    default: break;
  }
  // Code 3 becomes 'c' and gives 46. Codes 8, 9, 10, 13 and 27 were taken by the switch, so 8
  // gives the Backspace key and not H.
  if (ascii >= 1 && ascii <= 26) return bios_scan_of_ascii('a' + ascii - 1);
  // This also keeps 0 from strchr, which would match the terminating null and yield a scan code
  // one past the row.
  if (ascii <= 32 || ascii > 126) return 0;
  for (const KeyRow& row : kRows) {
    if (const char* p = std::strchr(row.plain, ascii)) return row.scan + static_cast<int>(p - row.plain);
    if (const char* p = std::strchr(row.shifted, ascii)) return row.scan + static_cast<int>(p - row.shifted);
  }
  return 0;
}

int bios_shifted(int ascii) {
  if (ascii <= 32 || ascii > 126) return ascii;
  // Only the plain strings are searched, so '2' becomes '@' while '@' or 'A' comes back as it is.
  for (const KeyRow& row : kRows)
    if (const char* p = std::strchr(row.plain, ascii)) return static_cast<unsigned char>(row.shifted[p - row.plain]);
  return ascii;
}

bool bios_named_key(NamedKey key, KeyMod mod, BiosKey& out) {
  // The enum values are the indexes, unchecked, so the order of NamedKey and KeyMod must match the
  // table's rows and columns.
  out = kNamed[static_cast<int>(key)][static_cast<int>(mod)];
  return out.ascii >= 0;
}

bool bios_function_key(int n, KeyMod mod, BiosKey& out) {
  if (n < 1 || n > 10) return false;
  // First codes in KeyMod order; each group of ten is consecutive, so Ctrl-F3 is 94 + 3 - 1 = 96.
  static constexpr int kFirst[] = {Scan::F1, Scan::ShiftF1, Scan::CtrlF1, Scan::AltF1};
  out = {0, kFirst[static_cast<int>(mod)] + n - 1};
  return true;
}

bool bios_char_key(int ascii, KeyMod mod, BiosKey& out) {
  int scan = bios_scan_of_ascii(ascii);
  // Space and the control codes do have scan codes, but they are refused here and out stays
  // untouched; bios_named_key covers those keys.
  if (scan == 0 || ascii <= 32) return false;
  // Lower case only: 'A' passes the check above, yet gives false with Ctrl or Alt.
  bool letter = ascii >= 'a' && ascii <= 'z';
  bool digit = ascii >= '0' && ascii <= '9';
  switch (mod) {
    case KeyMod::None: out = {ascii, scan}; return true;
    case KeyMod::Shift: out = {bios_shifted(ascii), scan}; return true;
    case KeyMod::Ctrl:
      // Ctrl-H gives 8 like Backspace, but with scan code 35 instead of 14, so the pair still
      // tells them apart.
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
      // With ascii 0 the scan code alone identifies the key. Digits leave their typing codes: '1'
      // gives 120, and '0', which follows '9' on the keyboard, gives 129.
      if (letter) out = {0, scan};
      else if (digit) out = {0, Scan::Alt1 + (ascii == '0' ? 9 : ascii - '1')};
      else if (ascii == '-') out = {0, Scan::AltMinus};
      else if (ascii == '=') out = {0, Scan::AltEquals};
      else return false;
      return true;
  }
  return false;
}

// Terminal bytes to BIOS keys: plain bytes, xterm and Linux console escape
// sequences with modifiers, Esc-prefixed Alt keys, and unknown sequences.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "frontends/shared/console_host.h"

namespace {

TEST(ConsoleKeys, TerminalBytesDecodeToBiosKeys) {
  const struct {
    const char* bytes;
    int used, ascii, scan;
  } cases[] = {
      {"a", 1, 'a', 30},         {"A", 1, 'A', 30},          {"\r", 1, 13, 28},         {"\n", 1, 13, 28},
      {"\x7f", 1, 8, 14},        {"\t", 1, 9, 15},           {"\x1b", 1, 27, 1},        {"\x1b[A", 3, 0, 72},
      {"\x1b[B", 3, 0, 80},      {"\x1b[C", 3, 0, 77},       {"\x1b[D", 3, 0, 75},      {"\x1bOA", 3, 0, 72},
      {"\x1b[H", 3, 0, 71},      {"\x1b[F", 3, 0, 79},       {"\x1b[1~", 4, 0, 71},     {"\x1b[4~", 4, 0, 79},
      {"\x1b[2~", 4, 0, 82},     {"\x1b[3~", 4, 0, 83},      {"\x1b[5~", 4, 0, 73},     {"\x1b[6~", 4, 0, 81},
      {"\x1bOP", 3, 0, 59},      {"\x1bOS", 3, 0, 62},       {"\x1b[15~", 5, 0, 63},    {"\x1b[21~", 5, 0, 68},
      {"\x1b[[A", 4, 0, 59},     {"\x1b[[E", 4, 0, 63},      {"\x1b[1;2P", 6, 0, 84},   {"\x1b[15;2~", 7, 0, 88},
      {"\x1b[20;3~", 7, 0, 112}, {"\x1b[1;5H", 6, 0, 119},   {"\x1b[1;5D", 6, 0, 115},  {"\x1bx", 2, 0, 45},
      {"\x1bX", 2, 0, 45},       {"\x1b" "1", 2, 0, 120},    {"\x1b[A\x1b[B", 3, 0, 72}, {"\x1b[Z", 3, 0, 15},
      // Alt-Shift-O, which looks like the start of an SS3 sequence.
      {"\x1bO", 2, 0, 24},       {"\x1bo", 2, 0, 24},
      // The modifier as SS3's parameter.
      {"\x1bO2P", 4, 0, 84},     {"\x1bO3S", 4, 0, 107},    {"\x1bO5A", 4, 0, 141},
      // The Linux console's Shift-F1 to Shift-F10.
      {"\x1b[23~", 5, 0, 84},    {"\x1b[24~", 5, 0, 85},    {"\x1b[25~", 5, 0, 86},   {"\x1b[26~", 5, 0, 87},
      {"\x1b[28~", 5, 0, 88},    {"\x1b[29~", 5, 0, 89},    {"\x1b[31~", 5, 0, 90},   {"\x1b[34~", 5, 0, 93},
  };
  for (const auto& c : cases) {
    int ascii = 0, scan = 0;
    int n = static_cast<int>(std::strlen(c.bytes));
    int used = console_decode_key(reinterpret_cast<const unsigned char*>(c.bytes), n, ascii, scan);
    EXPECT_EQ(used, c.used) << c.bytes + 1;
    EXPECT_EQ(ascii, c.ascii) << c.bytes + 1;
    EXPECT_EQ(scan, c.scan) << c.bytes + 1;
  }
}

// The expected codes, written from the PC BIOS's keyboard tables (INT 16h,
// enhanced keyboard): the scan code of each key plain, with Shift, with
// Ctrl and with Alt. The cursor block and the keypad with Num Lock off give
// ASCII 0 with these codes.
struct BiosRow {
  const char* key;
  int plain, shift, ctrl, alt;
};
constexpr BiosRow kCursorBlock[] = {
    {"Up", 0x48, 0x48, 0x8D, 0x98},   {"Down", 0x50, 0x50, 0x91, 0xA0}, {"Left", 0x4B, 0x4B, 0x73, 0x9B},
    {"Right", 0x4D, 0x4D, 0x74, 0x9D}, {"Home", 0x47, 0x47, 0x77, 0x97}, {"End", 0x4F, 0x4F, 0x75, 0x9F},
    {"PgUp", 0x49, 0x49, 0x84, 0x99}, {"PgDn", 0x51, 0x51, 0x76, 0xA1}, {"Ins", 0x52, 0x52, 0x92, 0xA2},
    {"Del", 0x53, 0x53, 0x93, 0xA3},
};
// F1..F10: 0x3B.., Shift 0x54.., Ctrl 0x5E.., Alt 0x68...
int function_scan(int n, char mod) {
  int first = mod == 'S' ? 0x54 : mod == 'C' ? 0x5E : mod == 'A' ? 0x68 : 0x3B;
  return first + n - 1;
}
int row_scan(const BiosRow& r, char mod) {
  return mod == 'S' ? r.shift : mod == 'C' ? r.ctrl : mod == 'A' ? r.alt : r.plain;
}

// What terminals send for each key: xterm's CSI and SS3 forms with the
// modifier parameter (1 + Shift 1, Alt 2, Ctrl 4), the vt220 CSI n ~ forms,
// rxvt's Home and End, and the Linux console's function keys. A keypad key
// with Num Lock off sends the code of the cursor key it carries (keypad 3
// is PgDn, 1 End, 7 Home, 9 PgUp, 0 Ins, the point Del, 8 2 4 6 the arrows).
struct Form {
  const char* key;       // a row of kCursorBlock, or "F1".."F10"
  const char* prefix;    // the bytes after Esc up to the modifier
  const char* suffix;    // the final bytes
  const char* plain;     // the whole unmodified form after Esc, or null for prefix + suffix
  bool takes_modifier;   // ";m" goes between prefix and suffix
};
constexpr Form kForms[] = {
    {"Up", "[1", "A", "[A", true},      {"Up", "O", "A", "OA", false},     {"Down", "[1", "B", "[B", true},
    {"Down", "O", "B", "OB", false},    {"Right", "[1", "C", "[C", true},  {"Right", "O", "C", "OC", false},
    {"Left", "[1", "D", "[D", true},    {"Left", "O", "D", "OD", false},   {"Home", "[1", "H", "[H", true},
    {"Home", "O", "H", "OH", false},    {"Home", "[1", "~", nullptr, true}, {"Home", "[7", "~", nullptr, true},
    {"End", "[1", "F", "[F", true},     {"End", "O", "F", "OF", false},    {"End", "[4", "~", nullptr, true},
    {"End", "[8", "~", nullptr, true},  {"Ins", "[2", "~", nullptr, true}, {"Del", "[3", "~", nullptr, true},
    {"PgUp", "[5", "~", nullptr, true}, {"PgDn", "[6", "~", nullptr, true},
    {"F1", "[1", "P", "OP", true},      {"F2", "[1", "Q", "OQ", true},     {"F3", "[1", "R", "OR", true},
    {"F4", "[1", "S", "OS", true},      {"F1", "[11", "~", nullptr, true}, {"F2", "[12", "~", nullptr, true},
    {"F3", "[13", "~", nullptr, true},  {"F4", "[14", "~", nullptr, true}, {"F5", "[15", "~", nullptr, true},
    {"F6", "[17", "~", nullptr, true},  {"F7", "[18", "~", nullptr, true}, {"F8", "[19", "~", nullptr, true},
    {"F9", "[20", "~", nullptr, true},  {"F10", "[21", "~", nullptr, true}, {"F1", "[[A", "", nullptr, false},
    {"F2", "[[B", "", nullptr, false},  {"F3", "[[C", "", nullptr, false}, {"F4", "[[D", "", nullptr, false},
    {"F5", "[[E", "", nullptr, false},
};

int expected_scan(const char* key, char mod) {
  if (key[0] == 'F' && key[1] >= '0' && key[1] <= '9') return function_scan(std::atoi(key + 1), mod);
  for (const BiosRow& r : kCursorBlock)
    if (std::strcmp(r.key, key) == 0) return row_scan(r, mod);
  ADD_FAILURE() << "no BIOS row for " << key;
  return -1;
}

void expect_key(const std::string& bytes, int ascii, int scan, const std::string& what) {
  int got_ascii = -2, got_scan = -2;
  int used = console_decode_key(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                got_ascii, got_scan);
  EXPECT_EQ(used, static_cast<int>(bytes.size())) << what;
  EXPECT_EQ(got_ascii, ascii) << what;
  EXPECT_EQ(got_scan, scan) << what;
}

TEST(ConsoleKeys, EveryTerminalFormOfTheCursorAndFunctionKeysGivesTheBiosCode) {
  // xterm's modifier parameter; with several held the strongest counts:
  // Ctrl over Alt over Shift.
  const struct { int param; char mod; } modifiers[] = {{2, 'S'}, {3, 'A'}, {4, 'A'}, {5, 'C'},
                                                       {6, 'C'}, {7, 'C'}, {8, 'C'}};
  for (const Form& f : kForms) {
    const std::string plain = std::string("\x1b") + (f.plain ? f.plain : std::string(f.prefix) + f.suffix);
    expect_key(plain, 0, expected_scan(f.key, 0), std::string(f.key) + " as Esc" + plain.substr(1));
    if (!f.takes_modifier) continue;
    for (const auto& m : modifiers) {
      const std::string bytes = std::string("\x1b") + f.prefix + ";" + std::to_string(m.param) + f.suffix;
      expect_key(bytes, 0, expected_scan(f.key, m.mod), std::string(f.key) + " as Esc" + bytes.substr(1));
    }
  }
  // The Linux console's Shift-F1..F10, and older xterms' modifier as the
  // only parameter of SS3.
  const int linux_shifted[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (int n = 1; n <= 10; ++n)
    expect_key("\x1b[" + std::to_string(linux_shifted[n - 1]) + "~", 0, function_scan(n, 'S'),
               "Shift-F" + std::to_string(n) + " of the Linux console");
  const struct { const char* key; char final_byte; } ss3[] = {
      {"Up", 'A'}, {"Down", 'B'}, {"Right", 'C'}, {"Left", 'D'}, {"Home", 'H'}, {"End", 'F'},
      {"F1", 'P'}, {"F2", 'Q'},   {"F3", 'R'},    {"F4", 'S'}};
  for (const auto& k : ss3)
    for (const auto& m : modifiers) {
      const std::string bytes = "\x1bO" + std::to_string(m.param) + k.final_byte;
      expect_key(bytes, 0, expected_scan(k.key, m.mod), std::string(k.key) + " as Esc" + bytes.substr(1));
    }
}

TEST(ConsoleKeys, KeypadWithoutNumLockGivesItsCursorKey) {
  // Each keypad key with Num Lock off, as xterm and the Linux console send it.
  const struct { const char* key; const char* bytes; int scan; } keypad[] = {
      {"keypad 0", "\x1b[2~", 0x52}, {"keypad 1", "\x1b[F", 0x4F}, {"keypad 1", "\x1b[4~", 0x4F},
      {"keypad 2", "\x1b[B", 0x50},  {"keypad 3", "\x1b[6~", 0x51}, {"keypad 4", "\x1b[D", 0x4B},
      {"keypad 6", "\x1b[C", 0x4D},  {"keypad 7", "\x1b[H", 0x47},  {"keypad 7", "\x1b[1~", 0x47},
      {"keypad 8", "\x1b[A", 0x48},  {"keypad 9", "\x1b[5~", 0x49}, {"keypad .", "\x1b[3~", 0x53},
  };
  for (const auto& k : keypad) expect_key(k.bytes, 0, k.scan, k.key);
}

TEST(ConsoleKeys, CharacterKeysGiveTheirBiosCodes) {
  // The scan codes of the US keyboard's rows, from the PC BIOS.
  const struct { int scan; const char* plain; const char* shifted; } rows[] = {
      {0x02, "1234567890-=", "!@#$%^&*()_+"},
      {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
      {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
      {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
  };
  for (const auto& row : rows)
    for (int i = 0; row.plain[i]; ++i) {
      const int scan = row.scan + i;
      expect_key(std::string(1, row.plain[i]), row.plain[i], scan, std::string("key ") + row.plain[i]);
      expect_key(std::string(1, row.shifted[i]), row.shifted[i], scan, std::string("Shift key ") + row.plain[i]);
      const char c = row.plain[i];
      // Alt: Esc then the key; letters give ASCII 0 and their scan code,
      // the digits 1..0, - and = the BIOS's 0x78..0x83.
      int alt = -1;
      if (c >= 'a' && c <= 'z') alt = scan;
      if (c >= '1' && c <= '9') alt = 0x78 + (c - '1');
      if (c == '0') alt = 0x81;
      if (c == '-') alt = 0x82;
      if (c == '=') alt = 0x83;
      if (alt >= 0) expect_key(std::string("\x1b") + c, 0, alt, std::string("Alt-") + c);
      if (c >= 'a' && c <= 'z') expect_key(std::string("\x1b") + char(c - 32), 0, alt, std::string("Alt-Shift-") + c);
      // Ctrl with a letter: its control code (the ones that are also Tab,
      // Backspace, Enter or the line feed give those keys below).
      if (c >= 'a' && c <= 'z' && c != 'h' && c != 'i' && c != 'j' && c != 'm')
        expect_key(std::string(1, char(c - 'a' + 1)), c - 'a' + 1, scan, std::string("Ctrl-") + c);
    }
  const struct { const char* name; const char* bytes; int ascii, scan; } named[] = {
      {"Enter", "\r", 0x0D, 0x1C},  {"Enter as line feed", "\n", 0x0D, 0x1C}, {"Backspace", "\x7f", 0x08, 0x0E},
      {"Ctrl-H", "\b", 0x08, 0x0E}, {"Tab", "\t", 0x09, 0x0F},                {"Shift-Tab", "\x1b[Z", 0, 0x0F},
      {"Esc", "\x1b", 0x1B, 0x01},  {"Space", " ", 0x20, 0x39},
  };
  for (const auto& k : named) expect_key(k.bytes, k.ascii, k.scan, k.name);
}

TEST(ConsoleKeys, UnknownOrCutSequencesAreSwallowedWithoutAKey) {
  const struct {
    const char* bytes;
    int used;
  } cases[] = {{"\x1b[99~", 5}, {"\x1b[W", 3}, {"\x1b[12", 4}, {"\x1b[", 2}, {"\x1b[999999999999~", 15},
                 {"\x1b[27~", 5}, {"\x1b[30~", 5}, {"\x1b[35~", 5}};
  for (const auto& c : cases) {
    int ascii = 0, scan = 0;
    int n = static_cast<int>(std::strlen(c.bytes));
    EXPECT_EQ(console_decode_key(reinterpret_cast<const unsigned char*>(c.bytes), n, ascii, scan), c.used)
        << c.bytes + 1;
    EXPECT_EQ(ascii, -1) << c.bytes + 1;
  }
}

}  // namespace

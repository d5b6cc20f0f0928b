// Terminal bytes to BIOS keys: plain bytes, xterm and Linux console escape
// sequences with modifiers, Esc-prefixed Alt keys, and unknown sequences.
#include <gtest/gtest.h>

#include <cstring>

#include "frontends/console/console_host.h"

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

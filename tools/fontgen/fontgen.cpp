// Build-time tool: reads an 8 x 8 PSF console font (gzip-compressed, with a
// Unicode table) and writes the C++ table of the 256 code page 437 glyphs.
// Codes whose character the font lacks are written blank.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Unicode character of each code page 437 code (0 draws blank).
const uint16_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

bool read_gz(const char* path, std::vector<uint8_t>& out) {
  gzFile f = gzopen(path, "rb");
  if (!f) return false;
  uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  gzclose(f);
  return n == 0 && !out.empty();
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Decodes one UTF-8 character at d[i], advancing i.
uint32_t utf8(const std::vector<uint8_t>& d, size_t& i) {
  uint8_t c = d[i++];
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t v = extra == 0 ? c : c & (0x3F >> extra);
  while (extra-- > 0 && i < d.size()) v = v << 6 | (d[i++] & 0x3F);
  return v;
}

// Maps each Unicode character to the first glyph that shows it.
bool parse(const std::vector<uint8_t>& d, std::vector<const uint8_t*>& glyphs, std::map<uint32_t, int>& uni) {
  if (d.size() > 4 && d[0] == 0x36 && d[1] == 0x04) {  // PSF1
    int count = (d[2] & 1) ? 512 : 256;
    int height = d[3];
    if (height != 8 || !(d[2] & 2)) return false;
    size_t at = 4;
    for (int g = 0; g < count; ++g, at += 8) glyphs.push_back(&d[at]);
    for (int g = 0; g < count && at + 1 < d.size(); ++g) {
      bool seq = false;
      for (;;) {
        uint16_t v = static_cast<uint16_t>(d[at] | d[at + 1] << 8);
        at += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) seq = true;
        else if (!seq) uni.emplace(v, g);
        if (at + 1 >= d.size()) break;
      }
    }
    return true;
  }
  if (d.size() > 32 && le32(d, 0) == 0x864AB572) {  // PSF2
    uint32_t hdr = le32(d, 8), flags = le32(d, 12), count = le32(d, 16), bytes = le32(d, 20);
    uint32_t height = le32(d, 24), width = le32(d, 28);
    if (height != 8 || width != 8 || bytes != 8 || !(flags & 1)) return false;
    for (uint32_t g = 0; g < count; ++g) glyphs.push_back(&d[hdr + g * 8]);
    size_t at = hdr + count * 8;
    for (uint32_t g = 0; g < count && at < d.size(); ++g) {
      bool seq = false;
      while (at < d.size()) {
        if (d[at] == 0xFF) { ++at; break; }
        if (d[at] == 0xFE) { seq = true; ++at; continue; }
        uint32_t v = utf8(d, at);
        if (!seq) uni.emplace(v, static_cast<int>(g));
      }
    }
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fontgen FONT.psf.gz OUT.cpp\n");
    return 2;
  }
  std::vector<uint8_t> data;
  std::vector<const uint8_t*> glyphs;
  std::map<uint32_t, int> uni;
  if (!read_gz(argv[1], data) || !parse(data, glyphs, uni)) {
    std::fprintf(stderr, "fontgen: %s is not an 8x8 PSF font with a Unicode table\n", argv[1]);
    return 1;
  }
  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated by fontgen from %s. Do not edit.\n#include \"platform/font.h\"\n\n", argv[1]);
  std::fprintf(out, "const uint8_t Cp437Font[256][8] = {\n");
  for (int c = 0; c < 256; ++c) {
    auto it = kCp437[c] ? uni.find(kCp437[c]) : uni.end();
    std::fprintf(out, "  {");
    for (int r = 0; r < 8; ++r) std::fprintf(out, "0x%02X%s", it == uni.end() ? 0 : glyphs[it->second][r], r < 7 ? ", " : "");
    std::fprintf(out, "},\n");
  }
  std::fprintf(out, "};\n\nconst uint16_t Cp437Unicode[256] = {\n");
  for (int c = 0; c < 256; ++c) std::fprintf(out, "0x%04X,%s", kCp437[c], c % 12 == 11 ? "\n" : " ");
  std::fprintf(out, "\n};\n");
  return std::fclose(out) == 0 ? 0 : 1;
}

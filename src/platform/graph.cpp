// The graphics library over the video adapter: drawing state (colour,
// position, clip region, viewport origin, text position and colour) and
// every drawing operation. Image blocks are a 6-byte header (width, height,
// bits a pixel, little-endian 16-bit each) and then the rows, each packed
// at the mode's pixel depth, leftmost pixel in the high bits.
#include "platform/graph.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/font.h"
#include "platform/video.h"

namespace {
// Draws pixels, shapes, image blocks and text through the video adapter's pixel calls, guided by
// one shared state, G. gr_setvideomode must succeed first, as it resets G and fixes the pixel
// depth that colours and image blocks depend on. Shapes and images take viewport coordinates, add
// the origin and then test the result against the clip region, which is held in screen
// coordinates. gr_getimage packs screen pixels into a caller's block, and gr_putimage unpacks them
// and combines them with the screen.
struct GraphState {
  int colour = 0;
  int pos_x = 0, pos_y = 0;               // current position, viewport coordinates
  int clip_x1 = 0, clip_y1 = 0, clip_x2 = kScreenWidth - 1, clip_y2 = kScreenHeight - 1;
  int origin_x = 0, origin_y = 0;          // viewport origin on the screen
  int text_row = 1, text_col = 1;          // 1-based
  int text_colour = 0;
};
GraphState G;

constexpr int kHeaderBytes = 6;

int mode_bits() {
  switch (Video.mode) {
    case kModeCga: return 2;
    case kModeEga: return 4;
    default: return 8;
  }
}

// The highest colour value of the mode: 2 bits give 3, 4 bits give 15.
int mode_mask() { return (1 << mode_bits()) - 1; }

// A pixel at screen coordinates, inside the clip region only.
void plot(int sx, int sy, int colour) {
  if (sx < G.clip_x1 || sx > G.clip_x2 || sy < G.clip_y1 || sy > G.clip_y2) return;
  vid_put_pixel(sx, sy, colour);
}

// A run of pixels of one colour on row sy from sx1 to sx2 (screen
// coordinates), inside the clip region only.
void hline(int sx1, int sx2, int sy, int colour) {
  if (sy < G.clip_y1 || sy > G.clip_y2) return;
  sx1 = std::max(sx1, G.clip_x1);
  sx2 = std::min(sx2, G.clip_x2);
  if (sx1 <= sx2) vid_fill_row(sx1, sy, sx2 - sx1 + 1, colour);
}

void order(int& a, int& b) {
  if (a > b) std::swap(a, b);
}

void clamp_rect(int& x1, int& y1, int& x2, int& y2) {
  order(x1, x2);
  order(y1, y2);
  x1 = std::clamp(x1, 0, kScreenWidth - 1);
  x2 = std::clamp(x2, 0, kScreenWidth - 1);
  y1 = std::clamp(y1, 0, kScreenHeight - 1);
  y2 = std::clamp(y2, 0, kScreenHeight - 1);
}

// Rounds up to whole bytes: 5 pixels at 2 bits are 10 bits, so 2 bytes.
long row_bytes(int width, int bits) { return (static_cast<long>(width) * bits + 7) / 8; }

void put16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
int get16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Pixel 5 at 2 bits starts at bit 10: byte 1, shift 8 - 2 - 2 = 4. The depth must divide 8, so
// that a pixel never straddles two bytes.
int get_packed(const uint8_t* row, int i, int bits) {
  long bit = static_cast<long>(i) * bits;
  int shift = 8 - bits - static_cast<int>(bit % 8);
  return (row[bit / 8] >> shift) & ((1 << bits) - 1);
}

// Clears the pixel's own bits before merging the new value, so its neighbours in the byte survive.
void set_packed(uint8_t* row, int i, int bits, int v) {
  long bit = static_cast<long>(i) * bits;
  int shift = 8 - bits - static_cast<int>(bit % 8);
  int mask = ((1 << bits) - 1) << shift;
  row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~mask) | ((v << shift) & mask));
}
}  // namespace

bool gr_setvideomode(int mode) {
  if (mode < 0) mode = kModeText;   // the library's "default mode"
  // On failure the drawing state stays as it was.
  if (!vid_set_mode(mode)) return false;
  // A new mode starts with the whole screen, the highest colour and the text
  // cursor at the top left, as the library did.
  G = GraphState{};
  int top = vid_colours() ? vid_colours() - 1 : 0;
  G.colour = top;
  G.text_colour = top;
  return true;
}

int gr_getvideomode() { return vid_mode(); }

void gr_remappalette(int index, long colour) {
  // The index is checked because the palette has 256 entries; each colour part below is cut to 6
  // bits.
  if (index < 0 || index > 255) return;
  vid_set_dac(index, static_cast<int>(colour & 0x3F), static_cast<int>((colour >> 8) & 0x3F),
              static_cast<int>((colour >> 16) & 0x3F));
}

void gr_setcolor(int colour) { G.colour = colour & mode_mask(); }
int gr_getcolor() { return G.colour; }

void gr_setpixel(int x, int y) { plot(x + G.origin_x, y + G.origin_y, G.colour); }

int gr_getpixel(int x, int y) {
  int sx = x + G.origin_x, sy = y + G.origin_y;
  if (sx < G.clip_x1 || sx > G.clip_x2 || sy < G.clip_y1 || sy > G.clip_y2) return -1;
  return vid_get_pixel(sx, sy);
}

void gr_moveto(int x, int y) {
  G.pos_x = x;
  G.pos_y = y;
}

void gr_lineto(int x, int y) {
  // Bresenham from the current position, both end points drawn.
  int x0 = G.pos_x, y0 = G.pos_y;
  int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
  int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
  // dy is held negative, so err weighs both axes at once. From (0,0) to (4,2) it starts at 4 - 2 =
  // 2, and the pixels are (0,0), (1,1), (2,1), (3,2) and (4,2).
  int err = dx + dy;
  for (;;) {
    plot(x0 + G.origin_x, y0 + G.origin_y, G.colour);
    if (x0 == x && y0 == y) break;
    // Both tests use this one value taken before err changes, so a single pass can step in x and y
    // together.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  G.pos_x = x;
  G.pos_y = y;
}

void gr_rectangle(bool filled, int x1, int y1, int x2, int y2) {
  order(x1, x2);
  order(y1, y2);
  int ox = G.origin_x, oy = G.origin_y;
  if (filled) {
    int top = std::max(y1 + oy, G.clip_y1), bottom = std::min(y2 + oy, G.clip_y2);
    for (int y = top; y <= bottom; ++y) hline(x1 + ox, x2 + ox, y, G.colour);
    return;
  }
  hline(x1 + ox, x2 + ox, y1 + oy, G.colour);
  hline(x1 + ox, x2 + ox, y2 + oy, G.colour);
  for (int y = y1 + 1; y < y2; ++y) {
    plot(x1 + ox, y + oy, G.colour);
    plot(x2 + ox, y + oy, G.colour);
  }
}

void gr_setcliprgn(int x1, int y1, int x2, int y2) {
  clamp_rect(x1, y1, x2, y2);
  G.clip_x1 = x1;
  G.clip_y1 = y1;
  G.clip_x2 = x2;
  G.clip_y2 = y2;
}

void gr_setviewport(int x1, int y1, int x2, int y2) {
  order(x1, x2);
  order(y1, y2);
  // The origin keeps the corner as given, while the clip region is clamped to the screen: with x1
  // = -10 the origin is -10 and clipping starts at 0.
  G.origin_x = x1;
  G.origin_y = y1;
  gr_setcliprgn(x1, y1, x2, y2);
}

// In a 2-bit mode an 8 x 8 area needs 2 bytes a row, so 6 + 2 * 8 = 22 bytes.
long gr_imagesize(int x1, int y1, int x2, int y2) {
  int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  return kHeaderBytes + row_bytes(width, mode_bits()) * height;
}

void gr_getimage(int x1, int y1, int x2, int y2, void* block) {
  order(x1, x2);
  order(y1, y2);
  int width = x2 - x1 + 1, height = y2 - y1 + 1, bits = mode_bits();
  auto* p = static_cast<uint8_t*>(block);
  put16(p, width);
  put16(p + 2, height);
  put16(p + 4, bits);
  long stride = row_bytes(width, bits);
  uint8_t* rows = p + kHeaderBytes;
  std::memset(rows, 0, static_cast<std::size_t>(stride * height));
  // A row at a time, in pieces of at most a screen's width (a block may
  // reach past the screen, where pixels read as 0).
  uint8_t colours[kScreenWidth];
  for (int r = 0; r < height; ++r) {
    uint8_t* row = rows + r * stride;
    for (int c0 = 0; c0 < width; c0 += kScreenWidth) {
      int n = std::min(kScreenWidth, width - c0);
      vid_get_row(x1 + c0 + G.origin_x, y1 + r + G.origin_y, n, colours);
      if (bits == 8) {
        std::memcpy(row + c0, colours, static_cast<std::size_t>(n));
      } else {
        for (int c = 0; c < n; ++c) set_packed(row, c0 + c, bits, colours[c]);
      }
    }
  }
}

void gr_putimage(int x, int y, const void* block, PutAction action) {
  const auto* p = static_cast<const uint8_t*>(block);
  int width = get16(p), height = get16(p + 2), bits = get16(p + 4);
  if (bits != 2 && bits != 4 && bits != 8) return;   // not a block of ours
  long stride = row_bytes(width, bits);
  const uint8_t* rows = p + kHeaderBytes;
  int mask = mode_mask();
  uint8_t screen[kScreenWidth];
  for (int r = 0; r < height; ++r) {
    int sy = y + r + G.origin_y;
    if (sy < G.clip_y1 || sy > G.clip_y2) continue;
    // The columns of the block inside the clip region, as one row.
    int first = std::max(0, G.clip_x1 - (x + G.origin_x)), last = std::min(width - 1, G.clip_x2 - (x + G.origin_x));
    if (first > last) continue;
    int sx = x + first + G.origin_x, n = last - first + 1;
    const uint8_t* row = rows + r * stride;
    // A saved screen put back as it was (a pop-up closing) is a copy.
    if (action == PutAction::Replace && bits == 8 && mask == 255) {
      vid_put_row(sx, sy, n, row + first);
      continue;
    }
    if (action == PutAction::Xor || action == PutAction::And || action == PutAction::Or) vid_get_row(sx, sy, n, screen);
    for (int i = 0; i < n; ++i) {
      int v = (bits == 8 ? row[first + i] : get_packed(row, first + i, bits)) & mask;
      switch (action) {
        case PutAction::Replace: break;
        case PutAction::Inverse: v = ~v & mask; break;
        case PutAction::Xor: v ^= screen[i]; break;
        case PutAction::And: v &= screen[i]; break;
        case PutAction::Or: v |= screen[i]; break;
      }
      screen[i] = static_cast<uint8_t>(v);
    }
    vid_put_row(sx, sy, n, screen);
  }
}

// Positions are stored unchecked; gr_outtext skips cells that lie off the grid.
void gr_settextposition(int row, int col) {
  G.text_row = row;
  G.text_col = col;
}

void gr_gettextposition(int* row, int* col) {
  if (row) *row = G.text_row;
  if (col) *col = G.text_col;
}

void gr_settextcolor(int colour) { G.text_colour = colour & mode_mask(); }
int gr_gettextcolor() { return G.text_colour; }

namespace {
// Each glyph row byte as eight bytes of 0xFF where its bits are set, the
// leftmost pixel (bit 7) in the lowest byte.
struct GlyphRows {
  uint64_t mask[256];
  constexpr GlyphRows() : mask() {
    for (int b = 0; b < 256; ++b)
      for (int c = 0; c < 8; ++c)
        if (b & (0x80 >> c)) mask[b] |= uint64_t{0xFF} << (8 * c);
  }
};
constexpr GlyphRows kGlyphRows;
}  // namespace

void gr_outtext(const char* text) {
  // Text cells are screen cells: neither the viewport nor the clip region
  // moves or cuts them. The cells a run of characters draws on one text
  // row lie side by side: they go to the screen as eight rows of pixels.
  const char* s = text;
  while (*s) {
    uint8_t band[8][kScreenWidth];
    int first_col = 0, cells = 0;
    for (; *s && *s != '\n'; ++s, ++G.text_col) {
      if (G.text_row < 1 || G.text_row > 25 || G.text_col < 1 || G.text_col > 40) continue;
      if (!cells) first_col = G.text_col;
      const uint8_t* glyph = Cp437Font[static_cast<unsigned char>(*s)];
      int at = (G.text_col - first_col) * 8;
      const uint64_t ink = uint64_t{0x0101010101010101} * static_cast<uint8_t>(G.text_colour);
      for (int r = 0; r < 8; ++r) {
        uint64_t pixels = kGlyphRows.mask[glyph[r]] & ink;
        for (int c = 0; c < 8; ++c) band[r][at + c] = static_cast<uint8_t>(pixels >> (8 * c));
      }
      cells = G.text_col - first_col + 1;
    }
    for (int r = 0; cells && r < 8; ++r) vid_put_row((first_col - 1) * 8, (G.text_row - 1) * 8 + r, cells * 8, band[r]);
    if (*s == '\n') {
      ++G.text_row;
      G.text_col = 1;
      ++s;
    }
  }
}

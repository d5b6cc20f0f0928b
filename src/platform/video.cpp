// The video adapter: the memory and palette of each 320 x 200 mode, the
// video BIOS calls, and the one decoding of the screen into RGB that every
// viewer (window, capture, printer) uses.
#include "platform/video.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/text_screen.h"

VideoState Video;

namespace {
// The 16 standard EGA colours in 6-bit DAC units.
constexpr uint8_t kEgaColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// The 16 greys of the standard 256-colour palette (entries 16 to 31).
constexpr uint8_t kVgaGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// The colour rings of the standard 256-colour palette: three intensities,
// each with three saturations, each a ring of 24 hues. A ring runs over the
// five levels of its band, from the lowest (lo) to the highest (hi).
constexpr uint8_t kRingLevels[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};

// The CGA colours 1 to 3 of BIOS palettes 0 and 1 (high intensity), 8-bit.
constexpr uint8_t kCgaColours[2][3][3] = {
    {{85, 255, 85}, {255, 85, 85}, {255, 255, 85}},
    {{85, 255, 255}, {255, 85, 255}, {255, 255, 255}}};

bool is_graphics(int mode) { return mode == kModeCga || mode == kModeEga || mode == kModeVga; }

void set_dac(int index, int r, int g, int b) {
  Video.dac[index][0] = static_cast<uint8_t>(r & 63);
  Video.dac[index][1] = static_cast<uint8_t>(g & 63);
  Video.dac[index][2] = static_cast<uint8_t>(b & 63);
}

void load_ega_colours() {
  for (int i = 0; i < 16; ++i) set_dac(i, kEgaColours[i][0], kEgaColours[i][1], kEgaColours[i][2]);
}

// Ring position 0..23 to (r, g, b): blue with red rising, red with blue
// falling, red with green rising, green with red falling, green with blue
// rising, blue with green falling.
void ring_colour(const uint8_t* lv, int pos, int out[3]) {
  int seg = pos / 4, step = pos % 4;
  int up = lv[step], down = lv[4 - step], lo = lv[0], hi = lv[4];
  switch (seg) {
    case 0: out[0] = up; out[1] = lo; out[2] = hi; break;
    case 1: out[0] = hi; out[1] = lo; out[2] = down; break;
    case 2: out[0] = hi; out[1] = up; out[2] = lo; break;
    case 3: out[0] = down; out[1] = hi; out[2] = lo; break;
    case 4: out[0] = lo; out[1] = hi; out[2] = up; break;
    default: out[0] = lo; out[1] = down; out[2] = hi; break;
  }
}

void load_vga_default() {
  std::memset(Video.dac, 0, sizeof Video.dac);
  load_ega_colours();
  for (int i = 0; i < 16; ++i) set_dac(16 + i, kVgaGreys[i], kVgaGreys[i], kVgaGreys[i]);
  for (int band = 0; band < 9; ++band) {
    for (int pos = 0; pos < 24; ++pos) {
      int c[3];
      ring_colour(kRingLevels[band], pos, c);
      set_dac(32 + band * 24 + pos, c[0], c[1], c[2]);
    }
  }
  // 248..255 stay black.
}

int depth_mask() {
  switch (Video.mode) {
    case kModeCga: return 3;
    case kModeEga: return 15;
    case kModeVga: return 255;
    default: return 0;
  }
}

void ega_rgb(int colour, uint8_t* out) {
  for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(dac_to_8bit(kEgaColours[colour & 15][c]));
}
}  // namespace

int cga_offset(int x, int y) { return (y & 1) * 0x2000 + (y >> 1) * 80 + (x >> 2); }

namespace {
// The CGA's two-bit pixel (x, y), four to a byte, the leftmost highest.
int cga_get(int x, int y) { return (Video.memory[cga_offset(x, y)] >> (6 - 2 * (x & 3))) & 3; }
void cga_set(int x, int y, int colour) {
  int shift = 6 - 2 * (x & 3);
  uint8_t& cell = Video.memory[cga_offset(x, y)];
  cell = static_cast<uint8_t>((cell & ~(3 << shift)) | ((colour & 3) << shift));
}
}  // namespace

bool vid_set_mode(int mode) {
  if (mode != kModeText && !is_graphics(mode)) return false;
  if (is_graphics(mode)) {
    if (Host.open_display && !Host.open_display()) return false;
  } else if (is_graphics(Video.mode)) {
    // Keep what was last seen, for a capture after the program left graphics.
    vid_screen_rgb(Video.last_rgb);
    Video.have_last = true;
  }
  Video.mode = mode;
  std::memset(Video.memory, 0, sizeof Video.memory);
  switch (mode) {
    case kModeCga:
      Video.cga_palette = 1;
      Video.cga_background = 0;
      std::memset(Video.dac, 0, sizeof Video.dac);
      load_ega_colours();
      break;
    case kModeEga:
      std::memset(Video.dac, 0, sizeof Video.dac);
      load_ega_colours();
      break;
    case kModeVga:
      load_vga_default();
      break;
    default:
      load_ega_colours();
      break;
  }
  return true;
}

int vid_mode() { return Video.mode; }

int vid_colours() { return is_graphics(Video.mode) ? depth_mask() + 1 : 0; }

int vid_get_pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  switch (Video.mode) {
    case kModeCga:
      return cga_get(x, y);
    case kModeEga:
    case kModeVga:
      return Video.memory[y * kScreenWidth + x];
    default:
      return 0;
  }
}

void vid_put_pixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  switch (Video.mode) {
    case kModeCga:
      cga_set(x, y, colour);
      break;
    case kModeEga:
      Video.memory[y * kScreenWidth + x] = static_cast<uint8_t>(colour & 15);
      break;
    case kModeVga:
      Video.memory[y * kScreenWidth + x] = static_cast<uint8_t>(colour & 255);
      break;
    default:
      break;
  }
}

namespace {
// The part of a row that lies on the screen: its first pixel and length,
// and how many pixels of the row come before it. False when none does.
bool on_screen(int& x, int y, int& n, int& skip) {
  if (y < 0 || y >= kScreenHeight || n <= 0) return false;
  skip = x < 0 ? std::min(n, -x) : 0;
  x += skip;
  n = std::min(n - skip, kScreenWidth - x);
  return n > 0;
}

// Writes a row of the CGA's two-bit pixels; colour_at(i) gives pixel i.
template <typename Colour>
void put_cga_row(int x, int y, int n, Colour colour_at) {
  for (int i = 0; i < n; ++i) cga_set(x + i, y, colour_at(i));
}
}  // namespace

void vid_get_row(int x, int y, int n, uint8_t* out) {
  if (n <= 0) return;
  std::memset(out, 0, static_cast<std::size_t>(n));
  int skip = 0;
  if (!is_graphics(Video.mode) || !on_screen(x, y, n, skip)) return;
  out += skip;
  if (Video.mode == kModeCga) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(cga_get(x + i, y));
  } else {
    std::memcpy(out, Video.memory + y * kScreenWidth + x, static_cast<std::size_t>(n));
  }
}

void vid_put_row(int x, int y, int n, const uint8_t* colours) {
  int skip = 0;
  if (!is_graphics(Video.mode) || !on_screen(x, y, n, skip)) return;
  colours += skip;
  uint8_t* row = Video.memory + y * kScreenWidth + x;
  switch (Video.mode) {
    case kModeCga: put_cga_row(x, y, n, [colours](int i) { return colours[i]; }); break;
    case kModeEga: for (int i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(colours[i] & 15); break;
    default: std::memcpy(row, colours, static_cast<std::size_t>(n)); break;
  }
}

void vid_fill_row(int x, int y, int n, int colour) {
  int skip = 0;
  if (!is_graphics(Video.mode) || !on_screen(x, y, n, skip)) return;
  switch (Video.mode) {
    case kModeCga: put_cga_row(x, y, n, [colour](int) { return colour; }); break;
    case kModeEga: std::memset(Video.memory + y * kScreenWidth + x, colour & 15, static_cast<std::size_t>(n)); break;
    default: std::memset(Video.memory + y * kScreenWidth + x, colour & 255, static_cast<std::size_t>(n)); break;
  }
}

void vid_set_dac(int index, int r6, int g6, int b6) {
  if (index < 0 || index > 255) return;
  set_dac(index, r6, g6, b6);
}

void bios_set_cga_palette(int palette) { Video.cga_palette = palette & 1; }

void bios_set_background(int colour) { Video.cga_background = colour & 15; }

void bios_write_pixel(int row, int col, int colour) {
  // In the 256-colour mode all eight bits are the colour; below it bit 7
  // asks for exclusive or with the pixel already there.
  if (Video.mode != kModeVga && (colour & 0x80)) {
    vid_put_pixel(col, row, vid_get_pixel(col, row) ^ (colour & 0x7F));
  } else {
    vid_put_pixel(col, row, colour);
  }
}

namespace {
// The screen row by row through the mode's colours, Channels bytes a
// pixel (3: RGB, 4: RGBA with alpha 255); a constant, so that each pixel's
// copy is a few moves, not a call.
template <int Channels>
void screen_to(uint8_t* out, int first_row = 0, int rows = kScreenHeight) {
  constexpr int channels = Channels;
  const int n = kScreenWidth * rows, skip = kScreenWidth * first_row;
  if (!is_graphics(Video.mode)) {
    // The last graphics screen, else the text screen's own picture, else black.
    static uint8_t text_rgb[kScreenWidth * kScreenHeight * 3];
    const uint8_t* rgb = Video.last_rgb;
    if (!Video.have_last) {
      if (ts_shown()) {
        ts_render(text_rgb);
      } else {
        std::memset(text_rgb, 0, sizeof text_rgb);
      }
      rgb = text_rgb;
    }
    for (int i = skip; i < skip + n; ++i, out += channels) {
      std::memcpy(out, rgb + i * 3, 3);
      if constexpr (channels == 4) out[3] = 255;
    }
    return;
  }
  uint8_t lut[256][4];
  if (Video.mode == kModeCga) {
    ega_rgb(Video.cga_background, lut[0]);
    for (int i = 1; i < 4; ++i) std::memcpy(lut[i], kCgaColours[Video.cga_palette & 1][i - 1], 3);
  } else {
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) lut[i][c] = static_cast<uint8_t>(dac_to_8bit(Video.dac[i][c]));
  }
  for (auto& entry : lut) entry[3] = 255;
  uint8_t row[kScreenWidth];
  for (int y = first_row; y < first_row + rows; ++y) {
    const uint8_t* colours = Video.memory + y * kScreenWidth;
    if (Video.mode == kModeCga) {
      vid_get_row(0, y, kScreenWidth, row);
      colours = row;
    }
    for (int x = 0; x < kScreenWidth; ++x, out += channels)
      std::memcpy(out, lut[colours[x]], channels);
  }
}
}  // namespace

void vid_screen_rgb(uint8_t* out) { screen_to<3>(out); }

void vid_screen_rgba(uint8_t* out) { screen_to<4>(out); }

void vid_screen_rows_rgba(int first_row, int rows, uint8_t* out) {
  first_row = std::clamp(first_row, 0, kScreenHeight);
  screen_to<4>(out, first_row, std::clamp(rows, 0, kScreenHeight - first_row));
}

bool vid_same_colours(const VideoState& before) {
  if (before.mode != Video.mode || !is_graphics(Video.mode)) return false;
  if (Video.mode == kModeCga)
    return before.cga_palette == Video.cga_palette && before.cga_background == Video.cga_background;
  return std::memcmp(before.dac, Video.dac, sizeof Video.dac) == 0;
}

bool vid_same_row(const VideoState& before, int y) {
  if (Video.mode == kModeCga) {
    return std::memcmp(before.memory + cga_offset(0, y), Video.memory + cga_offset(0, y), kScreenWidth / 4) == 0;
  }
  return std::memcmp(before.memory + y * kScreenWidth, Video.memory + y * kScreenWidth, kScreenWidth) == 0;
}

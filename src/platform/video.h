// The video adapter: modes 3 (text), 4 (CGA 320 x 200 x 4), 0x0D (EGA
// 320 x 200 x 16) and 0x13 (VGA 320 x 200 x 256), their memory and palette,
// and the video BIOS calls the system makes. The screen a person or a test
// sees is always derived from this memory and palette by video_screen_rgb.
#pragma once
#include <cstdint>

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
enum : int { kModeText = 3, kModeCga = 4, kModeEga = 0x0D, kModeVga = 0x13 };

struct VideoState {
  int mode = kModeText;
  // CGA: laid out as at segment 0xB800 (even rows from 0, odd rows from
  // 0x2000, 80 bytes a row, 2 bits a pixel, leftmost in bits 7-6).
  // VGA: linear, as at 0xA000, one byte a pixel. EGA: one byte a pixel.
  uint8_t memory[65536] = {};
  uint8_t dac[256][3] = {};     // 6-bit DAC values
  int cga_palette = 1;          // BIOS palette 0 or 1
  int cga_background = 0;       // background / border colour 0..15
  // The last graphics screen, kept when text mode is set so that a capture
  // after the program left graphics shows what was last seen.
  uint8_t last_rgb[kScreenWidth * kScreenHeight * 3] = {};
  bool have_last = false;
};

extern VideoState Video;

// Sets a mode: clears its memory, loads the mode's default palette. For
// graphics modes asks Host.open_display; false when the adapter is missing.
bool vid_set_mode(int mode);
int vid_mode();
int vid_colours();                    // 4, 16 or 256 in graphics modes, else 0

// Pixel colour index in the current graphics mode (outside the screen: 0 / ignored).
int vid_get_pixel(int x, int y);
void vid_put_pixel(int x, int y, int colour);

// Whole rows: n colour indices from (x, y) to the right. Pixels outside
// the screen are skipped (and read as 0), as the single-pixel calls do.
void vid_get_row(int x, int y, int n, uint8_t* out);
void vid_put_row(int x, int y, int n, const uint8_t* colours);
void vid_fill_row(int x, int y, int n, int colour);

void vid_set_dac(int index, int r6, int g6, int b6);

// The byte of CGA memory that holds pixel (x, y), as the layout above says.
int cga_offset(int x, int y);

// Video BIOS function 0x0B: subfunction 1 palette select, 0 background.
void bios_set_cga_palette(int palette);
void bios_set_background(int colour);
// Video BIOS function 0x0C: write pixel; bit 7 of colour combines by
// exclusive or (below the 256-colour mode, where all 8 bits are the colour).
void bios_write_pixel(int row, int col, int colour);

// The current screen as 320 x 200 RGB bytes (8 bits a channel). In text
// mode it gives the last graphics screen, or black.
void vid_screen_rgb(uint8_t* out);
// The same screen as RGBA bytes (alpha 255), as a web canvas takes them.
void vid_screen_rgba(uint8_t* out);
// Rows first_row.. of it (clipped to the screen), for a viewer that draws
// only the rows that changed.
void vid_screen_rows_rgba(int first_row, int rows, uint8_t* out);
// Against `before`, an earlier copy of Video: the same graphics mode and
// colours; and, with those, the same pixels on row y.
bool vid_same_colours(const VideoState& before);
bool vid_same_row(const VideoState& before, int y);
// 6-bit DAC value to 8 bits: (v * 255 + 31) / 63.
inline int dac_to_8bit(int v) { return (v * 255 + 31) / 63; }

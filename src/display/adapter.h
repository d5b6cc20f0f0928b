// Adapter selection, video modes and palettes, the grey-to-colour rule of
// each adapter, and the display layer's fatal exit. The display state is
// shared with the window table (display/window_table).
#pragma once
#include <cstdint>

struct DisplayState {
  uint8_t dispmode = 255;   // adapter code in use (kDisplayCga, kDisplayEga4, kDisplayVga64); 255 until dinit
  uint8_t dispready = 0;    // 1 once dinit accepted a code
  int16_t maxrow = 0;       // 199
  int16_t maxcol = 0;       // 319
  uint8_t wincount = 0;     // open windows
  int16_t wincache = -1;    // slot whose geometry is loaded, -1 none
  uint8_t xormode = 0;      // pixel writes combine by exclusive or
};
extern DisplayState Disp;
extern const uint8_t greymap[4];   // CGA colour of each grey quarter: 0, 2, 1, 3

void dinit(int code);
void dmode();
[[noreturn]] void dfatal(const char* message);
// Adapter colour index of a grey value (0..255) for the adapter in use.
int grey_colour(int grey);

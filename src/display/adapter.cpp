// Adapter selection, video modes and palettes, and the display layer's
// fatal exit. Palette colours are 6-bit red, green, blue handed to the
// graphics library as blue * 65536 + green * 256 + red.
#include "display/adapter.h"

#include "core/app_state.h"
#include "core/hooks.h"
#include "display/video_prims.h"
#include "display/window_table.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/video.h"

DisplayState Disp;
const uint8_t greymap[4] = {0, 2, 1, 3};

namespace {
struct Rgb6 { uint8_t r, g, b; };

// EGA4 entries 1 to 16: the image greys 1..3, then the interface colours
// 4..7 (black, cyan, magenta, light grey) and the inverses of those that a
// highlight bar produces.
constexpr Rgb6 kEgaEntries[16] = {
    {42, 21, 0}, {42, 42, 42}, {63, 63, 63}, {0, 0, 0},    {0, 42, 42},  {42, 0, 42},
    {42, 42, 42}, {63, 63, 21}, {0, 42, 0},  {21, 63, 63}, {21, 63, 21}, {63, 21, 21},
    {42, 21, 0}, {21, 21, 63}, {0, 0, 42},   {42, 0, 0}};
// VGA64 entries 64 to 80 (interface colours 64..67 and their neighbours).
constexpr Rgb6 kVgaEntries[17] = {
    {0, 0, 0},    {0, 42, 42},  {42, 0, 42},  {42, 42, 42}, {0, 0, 0},    {0, 42, 42},
    {42, 0, 42},  {42, 42, 42}, {63, 63, 21}, {0, 42, 0},   {21, 63, 63}, {21, 63, 21},
    {63, 21, 21}, {42, 21, 0},  {21, 21, 63}, {0, 0, 42},   {42, 0, 0}};
// VGA64 entries 188 to 190: the bitwise inverses of the interface colours
// 67, 66 and 65, seen while a highlight bar is shown.
constexpr Rgb6 kVgaInverse[3] = {{63, 63, 21}, {21, 63, 21}, {63, 21, 21}};

void remap(int index, Rgb6 c) {
  gr_remappalette(index, static_cast<long>(c.b) * 65536L + static_cast<long>(c.g) * 256L + c.r);
}

[[noreturn]] void adapter_missing(const char* which) {
  con_puts("\nGraphics initialization failure:\n");
  con_puts(which);
  host_exit(1);
}
}  // namespace

void dinit(int code) {
  if (code < 0) code = -code;
  if (code == kDisplayCga || code == kDisplayEga4 || code == kDisplayVga64) {
    Disp.dispmode = static_cast<uint8_t>(code);
    Disp.maxrow = 199;
    Disp.maxcol = 319;
    Disp.dispready = 1;
  }
  Disp.wincount = 0;
  Disp.wincache = -1;
  // A fresh table: no slot survives from an earlier run of dinit, and the
  // cross cursor is gone with the screen that the mode change clears.
  for (WindowSlot& s : WindowTable) s.used = 0;
  Cross = CrossState{};
  dmode();
}

void dmode() {
  switch (Disp.dispmode) {
    case kDisplayCga:
      if (!gr_setvideomode(kModeCga)) adapter_missing("CGA (Color Graphics Adapter) not detected.\n\n");
      cgapalette(1, 0);
      break;
    case kDisplayEga4:
      if (!gr_setvideomode(kModeEga)) adapter_missing("EGA (Enhanced Graphics Adapter) not detected.\n\n");
      for (int i = 0; i < 16; ++i) remap(i + 1, kEgaEntries[i]);
      break;
    case kDisplayVga64:
      if (!gr_setvideomode(kModeVga)) adapter_missing("VGA not detected.\n\n");
      for (int i = 0; i < 64; ++i) {
        uint8_t v = static_cast<uint8_t>(i);
        remap(i, {v, v, v});
      }
      for (int i = 0; i < 17; ++i) remap(64 + i, kVgaEntries[i]);
      for (int i = 0; i < 3; ++i) remap(188 + i, kVgaInverse[i]);
      break;
    default:
      break;
  }
}

void dfatal(const char* message) {
  gr_setvideomode(kModeText);
  if (!up_report(message ? message : "")) {
    con_puts(message ? message : "");
    con_puts("\n");
  }
  host_exit(0);
}

int grey_colour(int grey) {
  grey &= 0xFF;
  switch (Disp.dispmode) {
    case kDisplayCga: return greymap[grey >> 6];
    case kDisplayEga4: return grey / 64;
    case kDisplayVga64: return grey / 4;
    default: return 0;
  }
}

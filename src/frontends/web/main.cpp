// halvoran in a web page: the system library with the page as its host.
// The screen goes to the page's canvas when the program waits; key events and
// opened pictures are taken from the page while the program waits, so
// nothing calls into the program while its wait is unwound.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <emscripten.h>

#include "app/main_loop.h"
#include "frontends/web/web_camera.h"
#include "frontends/web/web_keys.h"
#include "frontends/web/web_page.h"
#include "frontends/web/web_picture.h"
#include "ops/byte_simd.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

constexpr int kRowBytes = kScreenWidth * 4;
// The canvas's pixels: the page draws from this memory itself.
alignas(16) uint8_t screen_rgba[kRowBytes * kScreenHeight];
// What the canvas shows (mode, colours and pixels; its other fields are
// unused), and its colours as RGBA words for the modes with a byte a pixel.
VideoState shown;
bool shown_any = false;
uint32_t shown_words[256];

void to_canvas(int left, int top, int width, int rows) {
  if (rows > 0 && width > 0) page_present(screen_rgba, left, top, width, rows);
}

// New colours, a new mode, the CGA's interleaved rows or the text screen:
// the rows that differ (every row when the colours do) through the video
// layer, whole, and all of the state kept.
void present_rows(bool same_colours) {
  int first = kScreenHeight, last = -1;
  for (int y = 0; y < kScreenHeight;) {
    if (same_colours && vid_same_row(shown, y)) {
      ++y;
      continue;
    }
    int end = y + 1;
    while (end < kScreenHeight && !(same_colours && vid_same_row(shown, end))) ++end;
    vid_screen_rows_rgba(y, end - y, screen_rgba + y * kRowBytes);
    if (first > y) first = y;
    last = end - 1;
    y = end;
  }
  shown.mode = Video.mode;
  shown.cga_palette = Video.cga_palette;
  shown.cga_background = Video.cga_background;
  std::memcpy(shown.dac, Video.dac, sizeof shown.dac);
  std::memcpy(shown.memory, Video.memory, sizeof shown.memory);
  for (int i = 0; i < 256; ++i) {
    const uint8_t rgba[4] = {static_cast<uint8_t>(dac_to_8bit(Video.dac[i][0])),
                             static_cast<uint8_t>(dac_to_8bit(Video.dac[i][1])),
                             static_cast<uint8_t>(dac_to_8bit(Video.dac[i][2])), 255};
    std::memcpy(&shown_words[i], rgba, 4);
  }
  to_canvas(0, first, kScreenWidth, last - first + 1);
}

// The same colours in a mode with a byte a pixel: in each row only the
// part from its first to its last block of 16 pixels that differs, and
// the canvas only in the rectangle around them.
void present_spans() {
  int first = kScreenHeight, last = -1, left = kScreenWidth, right = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint8_t* now = Video.memory + y * kScreenWidth;
    uint8_t* was = shown.memory + y * kScreenWidth;
    int from = kScreenWidth, to = 0;
    for (int x = 0; x < kScreenWidth; x += 16) {
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(simd::load(now + x), simd::load(was + x))) == 0xFFFF) continue;
      if (from > x) from = x;
      to = x + 16;
    }
    if (from >= to) continue;
    uint8_t* out = screen_rgba + y * kRowBytes;
    for (int x = from; x < to; ++x) std::memcpy(out + x * 4, &shown_words[now[x]], 4);
    std::memcpy(was + from, now + from, static_cast<std::size_t>(to - from));
    if (first > y) first = y;
    last = y;
    if (left > from) left = from;
    if (right < to) right = to;
  }
  to_canvas(left, first, right - left, last - first + 1);
}

void present() {
  const bool same_colours = shown_any && vid_same_colours(shown);
  shown_any = true;
  if (same_colours && Video.mode != kModeCga) present_spans();
  else present_rows(same_colours);
}

// Turns every waiting key event into BIOS keys; true when one gave a key.
bool take_keys() {
  bool pushed = false;
  char text[128];
  // Kept from key to key: a queue of typed keys costs no allocations.
  static WebKeyEvent e;
  static std::vector<BiosKey> keys;
  for (int mods; (mods = page_next_key(text, sizeof text)) >= 0;) {
    const char* tab = std::strchr(text, '\t');
    e.code.assign(text, tab ? static_cast<std::size_t>(tab - text) : std::strlen(text));
    e.key.assign(tab ? tab + 1 : "");
    e.shift = mods & kPageShift;
    e.ctrl = mods & kPageCtrl;
    e.alt = mods & kPageAlt;
    e.altgr = mods & kPageAltGr;
    e.num_lock = mods & kPageNumLock;
    e.caps_lock = mods & kPageCapsLock;
    keys.clear();
    web_key_down(e, keys);
    for (const BiosKey& k : keys) kb_push_key(k.ascii, k.scan);
    pushed = pushed || !keys.empty();
  }
  return pushed;
}

void take_pictures() {
  int width = 0, height = 0, mode = 0;
  char name[256];
  while (uint8_t* rgba = page_next_picture(&width, &height, name, sizeof name, &mode)) {
    std::string error;
    FitMode fit = mode == 1 ? FitMode::Crop : mode == 2 ? FitMode::Stretch : FitMode::Fit;
    web_picture_to_im(rgba, width, height, fit, name, error);
    std::free(rgba);
    page_picture_done(name, error.c_str());
  }
}

// The screen goes to the canvas only when the program would wait: keys
// already there (typed ahead, a script) go on without drawing it.
void wait_key() {
  take_pictures();
  if (take_keys()) return;
  present();
  for (;;) {
    page_wait();
    take_pictures();
    if (take_keys()) return;
  }
}

}  // namespace

// Download as PNG: the page calls this between key waits, never while the
// program runs. An empty reason when the plane was filled.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_im_plane(const char* path, uint8_t* plane) {
  static std::string error;
  error.clear();
  if (!web_im_to_plane(path, plane, error) && error.empty()) error = "cannot read it";
  return error.c_str();
}

int main(int argc, char** argv) {
  Host = HostHooks{};
  Host.wait_key = wait_key;
  Host.poll_keys = [] { take_keys(); };
  Host.present = present;
  Host.camera_source = web_camera_source;
  Host.open_display = [] { return true; };
  Host.beep = page_beep;
  Host.console_write = page_console;
  Host.at_exit = page_exit;
  halvoran_main(argc, argv);
}

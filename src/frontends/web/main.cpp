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
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

constexpr int kRowBytes = kScreenWidth * 4;
uint8_t screen_rgba[kRowBytes * kScreenHeight];
// What the canvas shows (mode, colours and pixels; its other fields are
// unused): only the rows from the first to the last that differ from it
// are converted and handed over.
VideoState shown;
bool shown_any = false;

void present() {
  int first = 0, last = kScreenHeight - 1;
  bool same_colours = shown_any && vid_same_colours(shown);
  if (same_colours) {
    while (first <= last && vid_same_row(shown, first)) ++first;
    while (last >= first && vid_same_row(shown, last)) --last;
  }
  shown_any = true;
  if (first > last) return;
  if (!same_colours) {
    shown.mode = Video.mode;
    shown.cga_palette = Video.cga_palette;
    shown.cga_background = Video.cga_background;
    std::memcpy(shown.dac, Video.dac, sizeof shown.dac);
  }
  // The memory of the rows that differ (all of it for the CGA's interleaved rows).
  if (Video.mode == kModeCga || !same_colours) {
    std::memcpy(shown.memory, Video.memory, sizeof shown.memory);
  } else {
    std::memcpy(shown.memory + first * kScreenWidth, Video.memory + first * kScreenWidth,
                static_cast<std::size_t>(last - first + 1) * kScreenWidth);
  }
  vid_screen_rows_rgba(first, last - first + 1, screen_rgba);
  page_present(screen_rgba, first, last - first + 1);
}

// Turns every waiting key event into BIOS keys; true when one gave a key.
bool take_keys() {
  bool pushed = false;
  char text[128];
  for (int mods; (mods = page_next_key(text, sizeof text)) >= 0;) {
    std::string both = text;
    std::size_t tab = both.find('\t');
    WebKeyEvent e;
    e.code = both.substr(0, tab);
    e.key = tab == std::string::npos ? "" : both.substr(tab + 1);
    e.shift = mods & kPageShift;
    e.ctrl = mods & kPageCtrl;
    e.alt = mods & kPageAlt;
    e.altgr = mods & kPageAltGr;
    e.num_lock = mods & kPageNumLock;
    e.caps_lock = mods & kPageCapsLock;
    std::vector<BiosKey> keys;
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

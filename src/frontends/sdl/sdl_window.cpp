// The SDL window host. The screen is scaled here (sdl_picture) into a
// texture of the picture's own size, copied 1:1 into the drawing area, so
// the renderer never filters and the drawing area's real pixel size (high
// density screens included) decides the picture.
#include "frontends/sdl/sdl_window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontends/sdl/sdl_feed.h"
#include "frontends/sdl/sdl_host_keys.h"
#include "frontends/sdl/sdl_settings.h"
#include "frontends/sdl/sdl_shot.h"
#include "macro/recorder.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

constexpr int kBeepMs = 120;
constexpr int kAudioRate = 22050;
// The smallest window that holds the screen in either shape.
constexpr int kMinWidth = 320, kMinHeight = 240;

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_w = 0, texture_h = 0;
  bool tried = false;          // a failed open is not retried
  std::string open_error;
  bool close_requested = false;
  bool focused = true;
  // A window manager places a new window by its frame, before SDL knows the
  // frame; moving it once it is shown as a window puts it back where it was.
  bool place_pending = false;
  SDL_AudioDeviceID audio = 0;
  bool audio_tried = false;
  bool shape_given = false;    // from the command line
  PictureShape given_shape = PictureShape::FourThree;
  WindowSettings settings;     // the shape, and the window's rect when not fullscreen
  std::string settings_path;
  uint8_t rgb[kScreenWidth * kScreenHeight * 3] = {};
  std::vector<uint8_t> picture;
  SdlKeyFeed feed;
};
WindowState sdl;

// Libraries probed for a display or a sound device (X, Wayland, ALSA, ...)
// print their own complaints; the program says what matters itself.
struct QuietStderr {
  int saved = -1;
  QuietStderr() {
    std::fflush(stderr);
    saved = dup(2);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 2);
      close(null);
    }
  }
  ~QuietStderr() {
    if (saved < 0) return;
    dup2(saved, 2);
    close(saved);
  }
};

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool push_keys(const std::vector<BiosKey>& keys) {
  for (const BiosKey& k : keys) kb_push_key(k.ascii, k.scan);
  return !keys.empty();
}

// Ends a run of events: a key still waiting for its text gets pushed.
bool flush_keys() {
  std::vector<BiosKey> keys;
  sdl_feed_flush(sdl.feed, keys);
  return push_keys(keys);
}

void remember_window_rect() {
  if (!sdl.window || sdl.settings.fullscreen) return;
  SDL_GetWindowSize(sdl.window, &sdl.settings.width, &sdl.settings.height);
  SDL_GetWindowPosition(sdl.window, &sdl.settings.x, &sdl.settings.y);
  sdl.settings.placed = true;
}

// At start the window's rect is the one read, not what the new window
// shows before the window manager has placed it.
void set_fullscreen(bool on, bool remember = true) {
  if (on == sdl.settings.fullscreen) return;
  if (remember) remember_window_rect();
  if (SDL_SetWindowFullscreen(sdl.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
  sdl.settings.fullscreen = on;
  // Back to the same size and place, whatever the window manager did.
  if (!on) {
    SDL_SetWindowSize(sdl.window, sdl.settings.width, sdl.settings.height);
    SDL_SetWindowPosition(sdl.window, sdl.settings.x, sdl.settings.y);
    // Once more when shown: the frame may be new to the window (it started fullscreen).
    sdl.place_pending = true;
  }
  sdl_present();
}

void host_key(HostKey key) {
  switch (key) {
    case HostKey::Fullscreen: set_fullscreen(!sdl.settings.fullscreen); return;
    case HostKey::Shape:
      sdl.settings.shape =
          sdl.settings.shape == PictureShape::Square ? PictureShape::FourThree : PictureShape::Square;
      sdl_present();
      return;
    case HostKey::Screenshot:
      vid_screen_rgb(sdl.rgb);
      if (sdl_shot_save(sdl.rgb, sdl.settings.shape).empty())
        std::fprintf(stderr, "halvoran: the screenshot could not be saved in the current folder\n");
      return;
    case HostKey::None: return;
  }
}

// Focus gone: the modifiers held then are let go, and keys typed in the
// meantime went elsewhere.
void focus_lost() {
  sdl.focused = false;
  sdl_feed_focus_lost(sdl.feed);
}

void window_event(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focus_lost(); return;
    case SDL_WINDOWEVENT_FOCUS_GAINED: sdl.focused = true; return;
    case SDL_WINDOWEVENT_EXPOSED:
      if (sdl.place_pending && !sdl.settings.fullscreen) SDL_SetWindowPosition(sdl.window, sdl.settings.x, sdl.settings.y);
      sdl.place_pending = false;
      sdl_present();
      return;
    case SDL_WINDOWEVENT_SIZE_CHANGED: sdl_present(); return;
    default: return;
  }
}

// A key-down in the window; true when it pushed a key.
bool key_down(const SDL_KeyboardEvent& k) {
  Uint16 mod = sdl_feed_mods(sdl.feed, k.keysym.sym, k.keysym.mod);
  if (HostKey h = sdl_host_key(k.keysym.sym, mod); h != HostKey::None) {
    bool pushed = flush_keys();
    sdl.feed.take_text = false;
    if (!k.repeat) host_key(h);
    return pushed;
  }
  std::vector<BiosKey> keys;
  sdl_feed_key_down(sdl.feed, k.keysym.sym, mod, keys);
  return push_keys(keys);
}

// Handles one event; true when it pushed a key.
bool handle_event(const SDL_Event& e) {
  std::vector<BiosKey> keys;
  switch (e.type) {
    case SDL_KEYDOWN: return sdl.focused && key_down(e.key);
    case SDL_TEXTINPUT:
      if (!sdl.focused) return false;
      sdl_feed_text(sdl.feed, e.text.text, keys);
      return push_keys(keys);
    case SDL_QUIT:
      flush_keys();
      // The first close is Alt-X, which every part of the program honours;
      // a second one, should the program not have left, ends it.
      if (sdl.close_requested) host_exit(0);
      sdl.close_requested = true;
      kb_push_key(0, Scan::AltX);
      return true;
    case SDL_WINDOWEVENT: window_event(e.window); return false;
    default: return false;
  }
}

// Where the system counts windows in real pixels, a dense display gets a
// window as large as a plain one shows; where it scales windows itself,
// the drawing area just has more pixels (sdl_present draws to those).
void fit_density() {
  int window_w = 0, window_h = 0, area_w = 0, area_h = 0;
  SDL_GetWindowSize(sdl.window, &window_w, &window_h);
  if (SDL_GetRendererOutputSize(sdl.renderer, &area_w, &area_h) != 0 || area_w != window_w) return;
  float dpi = 0;
  SDL_Rect usable{0, 0, 0, 0};
  int display = SDL_GetWindowDisplayIndex(sdl.window);
  if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 ||
      SDL_GetDisplayUsableBounds(display, &usable) != 0)
    return;
  WindowSize size = picture_first_window(sdl.settings.shape, dpi, usable.w, usable.h);
  if (size.w == window_w && size.h == window_h) return;
  SDL_SetWindowSize(sdl.window, size.w, size.h);
  if (!sdl.settings.placed)
    SDL_SetWindowPosition(sdl.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

bool fail_open(const std::string& why) {
  sdl.open_error = why;
  sdl_shutdown();
  return false;
}

}  // namespace

void sdl_prefer_shape(PictureShape shape) {
  sdl.shape_given = true;
  sdl.given_shape = shape;
}

const char* sdl_open_error() { return sdl.open_error.c_str(); }

bool sdl_window_is_open() { return sdl.window != nullptr; }

bool sdl_window_open() {
  if (sdl.window) return true;
  if (sdl.tried) return false;
  sdl.tried = true;
  // Without a display SDL falls back to drivers that show nothing, and
  // the program would wait for keys no one can type.
  bool driver_given = env_set("SDL_VIDEODRIVER");
  if (!driver_given && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY"))
    return fail_open("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail_open(SDL_GetError());
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver_given && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    return fail_open("the display cannot be reached");
  sdl.settings_path = window_settings_path();
  sdl.settings = window_settings_read(sdl.settings_path);
  bool fullscreen = sdl.settings.fullscreen;
  sdl.settings.fullscreen = false;
  if (sdl.shape_given) sdl.settings.shape = sdl.given_shape;
  bool remembered = sdl.settings.width > 0;
  if (!remembered) {
    WindowSize first = picture_first_window(sdl.settings.shape, 0, 0, 0);
    sdl.settings.width = first.w;
    sdl.settings.height = first.h;
  }
  // What the screen can show: a size or place from another screen (or a
  // damaged file) would make a window that cannot be created or seen.
  SDL_Rect usable{0, 0, 0, 0};
  SDL_Rect wanted{sdl.settings.x, sdl.settings.y, sdl.settings.width, sdl.settings.height};
  int display = sdl.settings.placed ? SDL_GetRectDisplayIndex(&wanted) : 0;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0)
    sdl.settings = window_settings_fit(sdl.settings, ScreenArea{usable.x, usable.y, usable.w, usable.h}, kMinWidth, kMinHeight);
  int x = sdl.settings.placed ? sdl.settings.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  int y = sdl.settings.placed ? sdl.settings.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  sdl.window = SDL_CreateWindow(rec_title(), x, y, sdl.settings.width, sdl.settings.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (sdl.window) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
  if (!sdl.renderer) return fail_open(SDL_GetError());
  SDL_SetWindowMinimumSize(sdl.window, kMinWidth, kMinHeight);
  if (!remembered) fit_density();
  sdl.place_pending = sdl.settings.placed;
  // Printable characters come as text, so the user's layout decides them.
  SDL_StartTextInput();
  if (fullscreen) set_fullscreen(true, false);
  sdl_present();
  return true;
}

void sdl_present() {
  if (!sdl.window) return;
  int area_w = 0, area_h = 0;
  if (SDL_GetRendererOutputSize(sdl.renderer, &area_w, &area_h) != 0) return;
  Picture p = picture_fit(area_w, area_h, sdl.settings.shape);
  if (!sdl.texture || sdl.texture_w != p.w || sdl.texture_h != p.h) {
    if (sdl.texture) SDL_DestroyTexture(sdl.texture);
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, p.w, p.h);
    sdl.texture_w = sdl.texture ? p.w : 0;
    sdl.texture_h = sdl.texture ? p.h : 0;
    if (!sdl.texture) return;
  }
  vid_screen_rgb(sdl.rgb);
  picture_draw(sdl.rgb, p, sdl.picture);
  SDL_UpdateTexture(sdl.texture, nullptr, sdl.picture.data(), p.w * 3);
  SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl.renderer);
  SDL_Rect dst{p.x, p.y, p.w, p.h};
  SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &dst);
  SDL_RenderPresent(sdl.renderer);
}

void sdl_wait_key() {
  sdl_present();
  SDL_Event e;
  for (;;) {
    if (!SDL_WaitEvent(&e)) continue;
    bool pushed = handle_event(e);
    // Take whatever else is waiting too, so typed-ahead keys keep their order.
    while (SDL_PollEvent(&e)) pushed = handle_event(e) || pushed;
    pushed = flush_keys() || pushed;
    if (pushed) return;
  }
}

void sdl_poll_keys() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(e);
  flush_keys();
}

bool sdl_beep(int freq_hz) {
  if (!sdl.audio_tried) {
    sdl.audio_tried = true;
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = kAudioRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 512;
      sdl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
      if (sdl.audio) SDL_PauseAudioDevice(sdl.audio, 0);
    }
  }
  if (!sdl.audio) return false;
  if (freq_hz < 20) freq_hz = 20;
  if (freq_hz > 10000) freq_hz = 10000;
  // Beeps that come faster than they sound are not piled up.
  if (SDL_GetQueuedAudioSize(sdl.audio) > kAudioRate * sizeof(int16_t) / 4) return true;
  std::vector<int16_t> wave(kAudioRate * kBeepMs / 1000);
  int half_period = kAudioRate / (2 * freq_hz);
  if (half_period < 1) half_period = 1;
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = (i / half_period) % 2 ? -4000 : 4000;
  SDL_QueueAudio(sdl.audio, wave.data(), static_cast<Uint32>(wave.size() * sizeof(int16_t)));
  return true;
}

namespace {
// SDL learns what the window manager did to the window (minimised it,
// showed it again) only from its events: they are taken in until the
// window is as wanted or a moment has passed. Keys among them stay queued.
bool settle(bool minimised, Uint32 ms) {
  Uint32 until = SDL_GetTicks() + ms;
  for (;;) {
    SDL_PumpEvents();
    if (((SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_MINIMIZED) != 0) == minimised) return true;
    if (SDL_TICKS_PASSED(SDL_GetTicks(), until)) return false;
    SDL_Delay(10);
  }
}
constexpr Uint32 kSettleMs = 1000;
}  // namespace

void sdl_hide_for_child() {
  if (!sdl.window) return;
  SDL_MinimizeWindow(sdl.window);
  settle(true, kSettleMs);
}

// Back from minimised, in front and with the focus: a restore alone leaves
// a window that SDL does not know to be minimised where it is (iconic).
void sdl_show_after_child() {
  if (!sdl.window) return;
  settle(true, 0);
  SDL_RestoreWindow(sdl.window);
  settle(false, kSettleMs);
  SDL_RaiseWindow(sdl.window);
  SDL_SetWindowInputFocus(sdl.window);
  sdl_present();
}

void sdl_shutdown() {
  if (sdl.window) {
    remember_window_rect();
    window_settings_write(sdl.settings_path, sdl.settings);
  }
  if (sdl.audio) SDL_CloseAudioDevice(sdl.audio);
  sdl.audio = 0;
  if (sdl.texture) SDL_DestroyTexture(sdl.texture);
  if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
  if (sdl.window) SDL_DestroyWindow(sdl.window);
  sdl.texture = nullptr;
  sdl.texture_w = sdl.texture_h = 0;
  sdl.renderer = nullptr;
  sdl.window = nullptr;
  SDL_Quit();
}

extern "C" __attribute__((visibility("default"))) void halvoran_sdl_window_api(SdlWindowApi* api) {
  *api = SdlWindowApi{sdl_prefer_shape, sdl_window_open, sdl_open_error, sdl_window_is_open, sdl_wait_key,
                      sdl_poll_keys, sdl_beep, sdl_hide_for_child, sdl_show_after_child, sdl_shutdown,
                      sdl_present};
}

// The SDL window host. The texture holds the 320 x 200 RGB screen; SDL's
// logical size with integer scaling does the crisp scaling and the
// letterboxing, so a resize needs nothing but a new present.
#include "frontends/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "frontends/sdl/sdl_feed.h"
#include "macro/recorder.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

constexpr int kScale = 3;
constexpr int kBeepMs = 120;
constexpr int kAudioRate = 22050;

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool tried = false;          // a failed open is not retried
  bool close_requested = false;
  SDL_AudioDeviceID audio = 0;
  bool audio_tried = false;
  uint8_t rgb[kScreenWidth * kScreenHeight * 3] = {};
  SdlKeyFeed feed;
};
WindowState sdl;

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

// Handles one event; true when it pushed a key.
bool handle_event(const SDL_Event& e) {
  std::vector<BiosKey> keys;
  switch (e.type) {
    case SDL_KEYDOWN:
      sdl_feed_key_down(sdl.feed, e.key.keysym.sym, e.key.keysym.mod, keys);
      return push_keys(keys);
    case SDL_TEXTINPUT:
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
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sdl_present();
      return false;
    default:
      return false;
  }
}

}  // namespace

bool sdl_window_is_open() { return sdl.window != nullptr; }

bool sdl_window_open() {
  if (sdl.window) return true;
  if (sdl.tried) return false;
  sdl.tried = true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  sdl.window = SDL_CreateWindow(rec_title(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * kScale,
                                kScreenHeight * kScale, SDL_WINDOW_RESIZABLE);
  if (sdl.window) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
  if (sdl.renderer)
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                    kScreenHeight);
  if (!sdl.texture) {
    sdl_shutdown();
    return false;
  }
  SDL_SetWindowMinimumSize(sdl.window, kScreenWidth, kScreenHeight);
  SDL_RenderSetLogicalSize(sdl.renderer, kScreenWidth, kScreenHeight);
  SDL_RenderSetIntegerScale(sdl.renderer, SDL_TRUE);
  // Printable characters come as text, so the user's layout decides them.
  SDL_StartTextInput();
  sdl_present();
  return true;
}

void sdl_present() {
  if (!sdl.window) return;
  vid_screen_rgb(sdl.rgb);
  SDL_UpdateTexture(sdl.texture, nullptr, sdl.rgb, kScreenWidth * 3);
  SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl.renderer);
  SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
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

void sdl_hide_for_child() {
  if (sdl.window) SDL_MinimizeWindow(sdl.window);
}

void sdl_show_after_child() {
  if (!sdl.window) return;
  SDL_RestoreWindow(sdl.window);
  sdl_present();
}

void sdl_shutdown() {
  if (sdl.audio) SDL_CloseAudioDevice(sdl.audio);
  sdl.audio = 0;
  if (sdl.texture) SDL_DestroyTexture(sdl.texture);
  if (sdl.renderer) SDL_DestroyRenderer(sdl.renderer);
  if (sdl.window) SDL_DestroyWindow(sdl.window);
  sdl.texture = nullptr;
  sdl.renderer = nullptr;
  sdl.window = nullptr;
  SDL_Quit();
}

extern "C" __attribute__((visibility("default"))) void halvoran_sdl_window_api(SdlWindowApi* api) {
  *api = SdlWindowApi{sdl_window_open, sdl_window_is_open, sdl_wait_key, sdl_poll_keys,
                      sdl_beep, sdl_hide_for_child, sdl_show_after_child, sdl_shutdown};
}

// The SDL window host: one resizable window titled "Halvoran" showing the
// 320 x 200 screen crisply scaled in its shape (sdl_picture.h) and centred
// on black, presented whenever the program waits for a key; key events
// become BIOS keys, except the window's own keys (sdl_host_keys.h); the
// beep is a short square wave through SDL audio, silent without a sound
// device. Size, place, shape and fullscreen are kept between runs
// (sdl_settings.h). Owns every SDL object.
// It is built as a module of its own, loaded only when a window is wanted,
// so that a run without a display never loads the window libraries.
#pragma once
#include "frontends/sdl/sdl_picture.h"

// The shape asked for on the command line, over the remembered one; call
// before the window opens.
void sdl_prefer_shape(PictureShape shape);
// Opens the window (once); false when no window can be shown, with the
// reason in sdl_open_error.
bool sdl_window_open();
const char* sdl_open_error();
bool sdl_window_is_open();
void sdl_present();
// Presents the screen, then waits for at least one key (closing the
// window counts as Alt-X).
void sdl_wait_key();
void sdl_poll_keys();
// A short square wave; false when there is no audio device.
bool sdl_beep(int freq_hz);
void sdl_hide_for_child();
void sdl_show_after_child();
void sdl_shutdown();

// The functions above as the module hands them to the executable.
struct SdlWindowApi {
  void (*prefer_shape)(PictureShape shape);
  bool (*open)();
  const char* (*open_error)();
  bool (*is_open)();
  void (*wait_key)();
  void (*poll_keys)();
  bool (*beep)(int freq_hz);
  void (*hide_for_child)();
  void (*show_after_child)();
  void (*shutdown)();
  void (*present)();   // the screen now, without waiting (a live picture)
};
extern "C" void halvoran_sdl_window_api(SdlWindowApi* api);

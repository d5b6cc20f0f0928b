// The SDL window host: one resizable window titled "Halvoran" showing the
// 320 x 200 screen integer-scaled (3x at first) and letterboxed, presented
// whenever the program waits for a key; key events become BIOS keys; the
// beep is a short square wave through SDL audio. Owns every SDL object.
// It is built as a module of its own, loaded only when a window is wanted,
// so that a run without a display never loads the window libraries.
#pragma once

// Opens the window (once); false when no window can be shown.
bool sdl_window_open();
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
  bool (*open)();
  bool (*is_open)();
  void (*wait_key)();
  void (*poll_keys)();
  bool (*beep)(int freq_hz);
  void (*hide_for_child)();
  void (*show_after_child)();
  void (*shutdown)();
};
extern "C" void halvoran_sdl_window_api(SdlWindowApi* api);

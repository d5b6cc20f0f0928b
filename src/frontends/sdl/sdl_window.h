// The SDL window host: one resizable window titled "Halvoran" showing the
// 320 x 200 screen integer-scaled (3x at first) and letterboxed, presented
// whenever the program waits for a key; key events become BIOS keys; the
// beep is a short square wave through SDL audio. Owns every SDL object.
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

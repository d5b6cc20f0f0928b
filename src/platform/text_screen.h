// The text screen of start-up: what the console shows before any graphics
// screen has been seen (a bad configuration line's message and its "Press
// Any Key To Continue", say), as the PC showed it on its screen in text
// mode. 40 columns of 25 rows in the 8 x 8 font, light grey on black; the
// console feeds it (con_write) and the screen in text mode shows it
// (vid_screen_rgb) until a graphics mode is set or the run turns out to
// have no screen. Owns its character grid.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kTextColumns = 40, kTextRows = 25;

// Console text onto the grid, as a terminal writes it (line ends, tabs,
// backspace, wrapping and scrolling); nothing once a graphics screen has
// been seen.
void ts_write(const char* text, std::size_t length);
// True while the screen in text mode shows the grid: no graphics screen
// seen yet, and something written.
bool ts_shown();
// The grid as 320 x 200 RGB bytes.
void ts_render(uint8_t* rgb);
// The run goes on without a screen (DISPLAY = NONE): from here the console
// is not shown, and the screen in text mode is black again.
void ts_end();

// The calls between the program and its page (page/page.js): the
// screen to the canvas, key events and pictures from the page, the beep,
// console text and the end of the run. The program runs on the page's
// thread; its key waits are unwound with Asyncify, so the page stays live
// while the program waits.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {
// The screen to the canvas: screen is the whole screen as RGBA bytes, 320
// pixels a row, in the program's memory (where the page reads it), of
// which the rectangle given has changed.
void page_present(const uint8_t* screen, int left, int top, int width, int height);
// Sleeps until the page has a key event or a picture for the program.
void page_wait();
// The next key event as "code\tkey" and modifier bits, -1 when none waits.
int page_next_key(char* text, int size);
constexpr int kPageShift = 1, kPageCtrl = 2, kPageAlt = 4, kPageAltGr = 8, kPageNumLock = 16, kPageCapsLock = 32;
// The next picture opened in the page: its RGBA pixels (malloc'ed, freed by
// the caller), size, the .im name to write (chosen by the page, which asks
// before it names a file that is there) and the fit mode 0 fit, 1 crop,
// 2 stretch. Null when none waits.
uint8_t* page_next_picture(int* width, int* height, char* name, int name_size, int* mode);
// The page's answer after a picture: an empty reason when it was written.
void page_picture_done(const char* name, const char* error);
void page_beep(int freq_hz);
void page_console(const char* text, std::size_t length);
void page_exit(int code);
}
// A PNG or JPEG file's pixels as the browser decodes them: RGBA bytes,
// malloc'ed (freed by the caller), or null with the reason in why.
uint8_t* page_decode_picture(const uint8_t* data, int size, int* width, int* height, char* why, int why_size);
// Encodes 8-bit grey (1 channel) or RGB (3) as PNG through the page and
// writes it; false on failure.
bool page_write_png(const char* path, const uint8_t* pixels, int channels, int width, int height);

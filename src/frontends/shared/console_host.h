// The console host: DISPLAY = NONE. Text goes to standard output; keys come
// from the terminal in raw mode (escape sequences turned into BIOS codes)
// or, when standard input is not a terminal, byte by byte. Once input has
// ended every key reads as Esc. Owns the terminal settings it changes and
// restores them on exit and around child programs.
#pragma once
#include <cstddef>

// Fills Host for a console run (no display: open_display gives false).
void console_host_install();

// The host functions, for a front-end that falls back to the console.
void console_wait_key();
void console_poll_keys();
void console_write(const char* text, std::size_t length);
void console_restore_terminal();   // leaves raw mode (safe to call twice)

// Decodes the first key in bytes[0..n) as typed on a terminal. Returns the
// number of bytes used (at least 1 when n > 0) and sets ascii and scan, or
// ascii -1 when the bytes form a sequence with no BIOS key.
int console_decode_key(const unsigned char* bytes, int n, int& ascii, int& scan);

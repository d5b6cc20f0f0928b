// The text console of DOS: what the system prints while the display is off
// (and dfatal's message), and whole-line input for the no-display fallback.
#pragma once
#include <cstddef>

void con_write(const char* text, std::size_t length);
// Held (one image of a run over many, a macro running), console output
// waits in standard output's buffer, going out a buffer at a time, until
// it is let go or the program waits for a key; else each write goes out at
// once. Letting it go writes out what waits.
void con_hold_output(bool held);
bool con_output_held();
// Writes out held console output: before the program waits for a key, so
// that what it asks is seen first.
void con_flush();
// Console text onto standard output, flushed unless held: what con_write
// does when the host gives no console of its own.
void con_to_stdout(const char* text, std::size_t length);
void con_puts(const char* text);               // no newline added
int con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reads keys until Enter into buf (at most max characters, Backspace edits),
// echoing them; Esc gives an empty line. Returns buf.
char* con_gets(char* buf, int max);

// The text console of DOS: what the system prints while the display is off
// (and dfatal's message), and whole-line input for the no-display fallback.
#pragma once
#include <cstddef>

void con_write(const char* text, std::size_t length);
// Held (one image of a run over many), console output waits in standard
// output's buffer for whoever flushes it; else each write goes out at once.
void con_hold_output(bool held);
// Console text onto standard output, flushed unless held: what con_write
// does when the host gives no console of its own.
void con_to_stdout(const char* text, std::size_t length);
void con_puts(const char* text);               // no newline added
int con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reads keys until Enter into buf (at most max characters, Backspace edits),
// echoing them; Esc gives an empty line. Returns buf.
char* con_gets(char* buf, int max);

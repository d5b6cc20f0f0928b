// Talking to the user: centred message and status boxes, the prompt and
// line editor on the two bottom rows, the level slider, the title box,
// formatted text at cells, leaving the program and the beep. Each falls
// back to the console while DisplayOn is 0. Owns InputBuffer.
#pragma once

// The text that get_line, prompt and get_level return lives here until the
// next input call.
constexpr int kInputMax = 35;
extern char InputBuffer[kInputMax + 1];

int message_box(const char* format, ...) __attribute__((format(printf, 1, 2)));
int message_box2(const char* text1, const char* text2);
// No format check: the closing call passes an empty format on purpose.
void status_box(const char* format, ...);
void close_status();   // closes the status box (status_box with an empty text)
const char* prompt(const char* label, const char* deflt);   // text lives in InputBuffer
const char* get_line(const char* deflt);
const char* get_level(const char* label, const char* deflt);
void clear_input();
void clear_message();
void tidy_message_row();   // clear_message, only while there is a screen
int print_at(int col1, int row1, const char* format, ...) __attribute__((format(printf, 3, 4)));
int print_here(const char* format, ...) __attribute__((format(printf, 1, 2)));
int title_screen();
[[noreturn]] void quit(int code);
void beep(int tone, int length);
inline void beep() { beep(1000, 6000); }

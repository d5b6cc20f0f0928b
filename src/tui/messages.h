// Talking to the user in boxes and on the message rows: centred message
// and status boxes, formatted text at cells, the message and input rows
// cleared, the title box, and the key reading they share. Each falls back
// to the console while DisplayOn is 0.
#pragma once

int message_box(const char* format, ...) __attribute__((format(printf, 1, 2)));
int message_box2(const char* text1, const char* text2);
// A message box whose text is what the macro asked to show (its message
// statement, a recognised name), not a report of something gone wrong: a
// run over many images keeps it in the image's output.
int note_box(const char* text);
// One key press, discarded (Alt-X leaves), as the macro statement wait reads it.
int any_key();
// Keys read by message_box and any_key so far: keys that change nothing,
// told apart from the answers of prompts and questions by the session recorder.
long plain_keys();
// No format check: the closing call passes an empty format on purpose.
void status_box(const char* format, ...);
void close_status();   // closes the status box (status_box with an empty text)
void clear_input();
void clear_message();
void tidy_message_row();   // clear_message, only while there is a screen
int print_at(int col1, int row1, const char* format, ...) __attribute__((format(printf, 3, 4)));
int print_here(const char* format, ...) __attribute__((format(printf, 1, 2)));
int title_screen();
// Text at 1-based cells of the graphic screen in a given colour, for the
// dialogue routines (print_at always writes in TextColour).
void put_text(int row1, int col1, int colour, const char* text);
// Reads a key by the common rule: an extended key gives 0 and its scan code
// in *scan; Alt-X leaves the program at once.
int read_key(int* scan);

// Macro files: choosing (F9) and running (F10) one, the command-line macro,
// and the word reader that cuts the file into words (blank, semicolon and
// line end separate; a word "--" starts a comment) in pieces of at most 254
// characters. Owns LineBuffer and CurrentWord; the statement loop reports
// rejected statements with "Error at %s" and goes on.
#pragma once

struct DosFile;

constexpr int kLineBufferSize = 256;
constexpr int kLinePieceMax = 254;   // characters read into LineBuffer at a time

extern char LineBuffer[kLineBufferSize];
// The word the interpreter looks at next (points into LineBuffer), or null.
extern const char* CurrentWord;

void select_macro();   // F9
void run_macro();      // F10
// The macro named last on the command line (app/command_line): becomes the
// MacroName, counts as chosen, and runs at once.
void run_macro_file(const char* name);

void run_program(DosFile* file);
// Starts reading a file from its beginning (run_program does this first).
void macro_reader_reset(DosFile* file);
void run_statements();

// These three set CurrentWord to what they return.
const char* first_word();   // first word of the next line that has one
const char* next_word();    // next word, on this line or a following one
const char* line_word();                 // next word of this line only; "--" is a word here
// Text of this line from right after the separator that ended the last
// word, opening delimiters skipped (blanks are text), up to the next
// delimiter (consumed); null when nothing is left on the line.
const char* line_text(char delimiter);
// The raw rest of the current piece (empty when the last word ended it).
const char* rest_of_line();

// Helpers for statements that read lines themselves (the format lists).
// Skips what is left of the current line, further pieces of a long line too.
void skip_line_rest();
// Reads the next piece raw into LineBuffer; null at the end of the file.
const char* read_raw_line();
// True once a read found the end of the file (or a read error).
bool macro_at_end();
// The line of the file that the reader stands in (1-based), while a macro
// runs; 0 when none does.
int macro_line();
// While the statement loop shows "Error at X": the word it rejected (the
// one taken before X), with that word's line in *line; null at any other
// time. So a report can name the mistake where it stands.
const char* macro_rejected(int* line);

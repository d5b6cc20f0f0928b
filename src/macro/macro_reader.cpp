// The macro file reader and the statement loop. A line is read in pieces
// of at most 254 characters; words are cut out of the piece in place (the
// separator after a word becomes its terminator), so every reader resumes
// right after the separator that ended the word read last.
#include "macro/macro_reader.h"


#include <cstring>

#include "core/app_state.h"
#include "macro/interpreter.h"
#include "macro/recorder.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "tui/line_input.h"
#include "tui/messages.h"
#include "tui/popups.h"

char LineBuffer[kLineBufferSize];
const char* CurrentWord = nullptr;

namespace {
DosFile* source = nullptr;     // the macro file being run
int piece_length = 0;          // characters of the piece in LineBuffer
int scan = 0;                  // where the next reader starts in the piece
bool piece_ends_line = true;   // the piece holds the end of its line
bool file_ended = false;       // a read found nothing more
int piece_line = 0;            // the line that the piece in LineBuffer belongs to

char TextBuffer[kLineBufferSize];   // what line_text gathers

// The last two words taken as CurrentWord, copied (the piece they lie in
// is overwritten by the next read), with their lines: when a statement is
// rejected, the word before the one "Error at" names is the word that
// failed. taken[newest] is CurrentWord's copy.
struct TakenWord {
  char text[kLineBufferSize] = "";
  int line = 0;
};
TakenWord taken[2];
int newest = 0;
bool showing_rejection = false;   // while the statement loop shows "Error at"

const char* take(const char* word) {
  newest ^= 1;
  std::strcpy(taken[newest].text, word);
  taken[newest].line = piece_line;
  return CurrentWord = word;
}

bool is_separator(char c) { return c == ' ' || c == ';' || c == '\n'; }

void clear_piece() {
  LineBuffer[0] = '\0';
  piece_length = 0;
  scan = 0;
}

// Reads the next piece: up to and including a line end, or 254 characters.
// A last line without a line end is a line like any other; the end of the
// file counts as reached only when a read gives nothing at all.
bool read_piece() {
  clear_piece();
  if (file_ended || !source) return false;
  bool starts_line = piece_ends_line;
  int n = 0;
  bool line_end = false;
  while (n < kLinePieceMax) {
    int c = dos_fgetc(source);
    if (c < 0) {
      if (n == 0) {
        file_ended = true;
        piece_ends_line = true;
        return false;
      }
      line_end = true;
      break;
    }
    LineBuffer[n++] = static_cast<char>(c);
    if (c == '\n') {
      line_end = true;
      break;
    }
  }
  LineBuffer[n] = '\0';
  if (starts_line) ++piece_line;
  // A zero byte ends the text of the piece, as it would for any C string.
  piece_length = static_cast<int>(strnlen(LineBuffer, static_cast<std::size_t>(n)));
  piece_ends_line = line_end;
  return true;
}

// The next word of the piece, or null. A word that ends at the end of the
// text has no separator to consume; the scan then stands at the end.
const char* scan_word() {
  while (scan < piece_length && is_separator(LineBuffer[scan])) ++scan;
  if (scan >= piece_length) return nullptr;
  int start = scan;
  while (scan < piece_length && !is_separator(LineBuffer[scan])) ++scan;
  if (scan < piece_length) LineBuffer[scan++] = '\0';
  return LineBuffer + start;
}

bool is_comment(const char* word) { return std::strcmp(word, "--") == 0; }

// The program's end can unwind through a macro's run (a run over many
// images ends an image wherever the program ended): the reader then lets
// the file go all the same, and the one who opened it closes it.
struct ReaderDone {
  DosFile* opened = nullptr;   // closed here when the reader opened it itself
  ~ReaderDone() {
    source = nullptr;
    if (opened) dos_fclose(opened);
  }
};

// While a macro runs, its console output (open file CON) goes out in
// batches, not a write a line; a key wait writes it out first, and the
// macro's end, however it ends, writes out the rest.
struct ConsoleHeld {
  bool was = con_output_held();
  ConsoleHeld() { con_hold_output(true); }
  ~ConsoleHeld() { con_hold_output(was); }
};
}  // namespace

void skip_line_rest() {
  scan = piece_length;
  while (!piece_ends_line)
    if (!read_piece()) return;
  scan = piece_length;
}

const char* read_raw_line() { return read_piece() ? LineBuffer : nullptr; }

bool macro_at_end() { return file_ended; }

int macro_line() { return source ? piece_line : 0; }

const char* first_word() {
  for (;;) {
    if (!read_piece()) return CurrentWord = nullptr;
    const char* word = scan_word();
    if (!word) continue;
    if (is_comment(word)) {
      skip_line_rest();
      continue;
    }
    return take(word);
  }
}

const char* next_word() {
  const char* word = scan_word();
  if (!word) return first_word();
  if (is_comment(word)) {
    skip_line_rest();
    return first_word();
  }
  return take(word);
}

const char* line_word() {
  const char* word = scan_word();
  return word ? take(word) : CurrentWord = nullptr;
}

const char* line_text(char delimiter) {
  // A word that ended the piece leaves nothing of its line to take.
  if (scan >= piece_length) return nullptr;
  int n = 0;
  bool started = false;
  for (;;) {
    if (!started)
      while (scan < piece_length && LineBuffer[scan] == delimiter) ++scan;
    while (scan < piece_length && LineBuffer[scan] != delimiter) {
      started = true;
      if (n < kLineBufferSize - 1) TextBuffer[n++] = LineBuffer[scan];
      ++scan;
    }
    if (scan < piece_length) {
      ++scan;   // the closing delimiter
      break;
    }
    // The text covers its whole line, also past the end of this piece.
    if (piece_ends_line || !read_piece()) break;
  }
  TextBuffer[n] = '\0';
  return started ? TextBuffer : nullptr;
}

const char* rest_of_line() { return LineBuffer + scan; }

void run_statements() {
  // A read that found nothing (the end, or a read error) leaves no word,
  // so the loop always ends.
  while (!file_ended && CurrentWord) {
    if (!run_statement() && CurrentWord) {
      showing_rejection = true;
      message_box("Error at %s", CurrentWord);
      showing_rejection = false;
    }
  }
}

const char* macro_rejected(int* line) {
  if (!showing_rejection || !source) return nullptr;
  const TakenWord& failed = taken[newest ^ 1];
  if (line) *line = failed.line;
  return failed.text;
}

void macro_reader_reset(DosFile* file) {
  source = file;
  file_ended = false;
  piece_ends_line = true;
  piece_line = 0;
  clear_piece();
  CurrentWord = nullptr;
  taken[0] = taken[1] = TakenWord{};
  showing_rejection = false;
}

void run_program(DosFile* file) {
  ReaderDone done;
  macro_reader_reset(file);
  if (!first_word()) {
    message_box("No program");
  } else {
    run_statements();
  }
}

void select_macro() {
  restore_all();
  set_text(App.MacroName, prompt("Enter Macro Filename", App.MacroName));
  if (!App.MacroName[0]) return;
  // Only an ordinary file: a FIFO or a device would leave the reader
  // waiting, or reading, for ever.
  DosFile* file = dos_fopen_file(App.MacroName, "r");
  if (!file) {
    message_box("Cannot find file");
  } else {
    dos_fclose(file);
    App.MacroChosen = 1;
  }
  clear_message();
}

void run_macro() {
  if (!App.MacroChosen) {
    message_box("No macro file");
    return;
  }
  // A macro run again and again is read again only once it changed; only
  // an ordinary file is taken, so a pipe or a device cannot block the run.
  DosFile* file = dos_fopen_kept(App.MacroName, "r");
  if (!file) {
    App.MacroChosen = 0;
    message_box("No macro file");
    return;
  }
  ReaderDone done{file};
  ConsoleHeld held;
  rec_macro(App.MacroName);
  run_program(file);
  rec_macro_done();
}

void run_macro_file(const char* name) {
  // A name that does not fit the field is refused rather than cut to the
  // name of some other file.
  if (!name || std::strlen(name) > static_cast<std::size_t>(kMacroNameMax)) {
    App.MacroChosen = 0;
    message_box("No macro file");
    return;
  }
  set_text(App.MacroName, name);
  App.MacroChosen = 1;
  run_macro();
}

// The session recorder (`--record FILE.scr`): every action that changes
// what a macro can see (images, buffers, the ring, the result side, the
// mark, the work area, the regions, written files) is written as the
// statements that do the same, with the values chosen in its dialogs; views
// and settings dialogs as comment lines. The file is macro text with CR LF
// line ends, flushed after every action. Owns the recording file only; reads
// the program-wide state before and after each action.
//
// The dispatcher calls rec_before at the start of an action and
// rec_command or rec_key when it is done; the macro reader calls rec_macro
// for a macro about to run. Without a recording every call does nothing.
#pragma once

bool rec_open(const char* path);   // creates the file; false when it cannot be
bool rec_on();
// The header comments: when, how to replay, whether the replay is exact.
// argv is the program's command line (argv[0] the program); when it is
// empty, the session's NONAME.IM buffer is the recording's first statement.
void rec_start(int argc, char** argv);
void rec_before();
void rec_command(char code);   // after the menu command `code`
void rec_key(int scan);        // after the hot key `scan`
void rec_buffer_key(int c);    // after '+' or '-'
void rec_help();               // after a help page was read
// A macro about to run: its statements as they stand in the file; and the
// end of its run (a macro that asked for keys replays only by asking again).
void rec_macro(const char* name);
void rec_macro_done();
// The window's title: "Halvoran", naming the recording while there is one.
const char* rec_title();

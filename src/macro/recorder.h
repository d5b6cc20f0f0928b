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
//
// A write that fails stops the recording: the file is left saying it does
// not replay exactly, and the user is told on the message row and through
// the host's report (the headless runner ends with status 4).
#pragma once
#include <string>

// Creates the recording that the host options name (HostOpts.record_file;
// true at once without one) for a session whose command line holds the
// count words (images, a macro). False with the reason in why, the file
// left as it is, when the name does not end in .scr, is one of those words,
// or is a file there that is neither empty nor a recording (its first line
// says so); an earlier recording is replaced once the new one's first line
// is written (rec_start), and stays if the program ends before.
bool rec_open(int count, char* const* words, std::string& why);
bool rec_on();
bool rec_failed();   // a write failed and the recording stopped
// The program ends before rec_start (a fatal shortage at start-up): the
// recording is dropped, the earlier file left as it was, and the host is
// told (the headless runner ends with status 4).
void rec_abandon();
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

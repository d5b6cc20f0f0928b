// The program: start-up in its fixed order, then the two-level key loop of
// the menu bar and the open pull-down. Ends only through quit or dfatal.
#pragma once

[[noreturn]] void halvoran_main(int argc, char** argv);
// Start-up up to the command line: every record as at a fresh start, the
// configuration read, the display set up unless it is not allowed (a run
// over many images never opens one), the two planes and the windows.
void start_program(bool display_allowed);
void init_globals();
void set_colours();
void draw_screen();

// The program: start-up in its fixed order, then the two-level key loop of
// the menu bar and the open pull-down. Ends only through quit or dfatal.
#pragma once

[[noreturn]] void halvoran_main(int argc, char** argv);
void init_globals();
void set_colours();
void draw_screen();

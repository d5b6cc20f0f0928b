// The image file commands: load a .im file into the current buffer (asking
// before overwriting), save a plane in the WorkingPath, probe files, and
// load the images named on the command line.
// Reads and writes through IMIO (imio.h); talks through tui/dialogue.h.
#pragma once
#include <cstdint>

void loadimage(int redraw, int window, const char* name);
void readfile(const char* shortname, const char* path, int redraw, int window);
void saveimage(const char* name, const uint8_t* plane);
int probefile(const char* path, int forwriting);   // 1 usable, 0 not
void writeleft();     // F3
void writeright();    // Shift-F3
void cmdimages(int argc, char** argv);   // argv[0] is the program, as main gets it

// The image file commands: load a .im file into the current buffer (asking
// before overwriting), save a plane in the WorkingPath, and probe files.
// Reads and writes through IMIO (imio.h); talks through tui/messages.h and tui/line_input.h.
#pragma once
#include <cstdint>

void loadimage(int redraw, int window, const char* name);
void readfile(const char* shortname, const char* path, int redraw, int window);
void saveimage(const char* name, const uint8_t* plane);
int probefile(const char* path, int forwriting);   // 1 usable, 0 not
void writeleft();     // F3
void writeright();    // Shift-F3

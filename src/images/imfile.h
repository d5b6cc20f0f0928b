// The image file's functions: load a .im file, or a picture made into one,
// into the current buffer (asking before overwriting), save a plane in the
// WorkingPath (as a grey PNG under a .png name), and probe files. Reads and
// writes through IMIO (imio.h); talks through tui/messages.h. The commands
// that prompt for the names are file_commands.h's.
#pragma once
#include <cstdint>

#include "platform/dos_names.h"

// The image files saveimage has written, counted, and the name the last one
// was given (blanks before it dropped): how the session recorder learns what
// F3 and Shift-F3 wrote. Lives for the whole run.
struct SavedImages {
  long count = 0;
  char last_name[kPathSize] = "";
};
extern SavedImages Saved;

void loadimage(int redraw, int window, const char* name);
// Before an image goes into the current buffer: when it holds one, asks
// "Overwrite? [y/n/ESC]" (n: a new buffer takes the image instead). False
// when nothing is to be put there.
bool take_current_buffer();
void readfile(const char* shortname, const char* path, int redraw, int window);
void saveimage(const char* name, const uint8_t* plane);
int probefile(const char* path, int forwriting);   // 1 usable, 0 not

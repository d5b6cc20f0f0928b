// The image file commands: load a .im file into the current buffer (asking
// before overwriting), save a plane in the WorkingPath, probe files, join
// paths with the ImagePath, and load the images named on the command line.
// Reads and writes through IMIO (imio.h); talks through tui/dialogue.h.
#pragma once
#include <cstdint>

// Size of every path buffer handed to joinpath, addslash and dirpart; the
// result is cut to fit.
constexpr int kPathSize = 256;

// The image files saveimage has written, counted, and the name the last one
// was given (blanks before it dropped): how the session recorder learns what
// F3 and Shift-F3 wrote. Lives for the whole run.
struct SavedImages {
  long count = 0;
  char last_name[kPathSize] = "";
};
extern SavedImages Saved;

void loadimage(int redraw, int window, const char* name);
void readfile(const char* shortname, const char* path, int redraw, int window);
void saveimage(const char* name, const uint8_t* plane);
int probefile(const char* path, int forwriting);   // 1 usable, 0 not
void writeleft();     // F3
void writeright();    // Shift-F3
void cmdimages(int argc, char** argv);   // argv[0] is the program, as main gets it

void joinpath(char* dir, const char* name, int size = kPathSize);
void addslash(char* path, int size = kPathSize);
void dirpart(const char* path, char* out, int size = kPathSize);

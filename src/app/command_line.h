// The program's command line: image file names, the last one possibly a
// macro (lower-case ".scr"), which then becomes the MacroName and runs.
#pragma once

void cmdimages(int argc, char** argv);   // argv[0] is the program, as main gets it
// The same names every one loaded as an image, whatever it ends in: a
// run over many images takes its macro from elsewhere.
void cmdimages_only(int argc, char** argv);

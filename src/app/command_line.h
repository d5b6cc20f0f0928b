// The program's command line: image file names, the last one possibly a
// macro (lower-case ".scr"), which then becomes the MacroName and runs.
#pragma once

void cmdimages(int argc, char** argv);   // argv[0] is the program, as main gets it

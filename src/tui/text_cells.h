// Text at 1-based cells of the graphic screen in a given colour, for the
// dialogue routines (print_at always writes in TextColour).
#pragma once

void put_text(int row1, int col1, int colour, const char* text);
// Reads a key by the common rule: an extended key gives 0 and its scan code
// in *scan; Alt-X leaves the program at once.
int read_key(int* scan);

// The commands on the ring of image buffers and the two windows: create,
// close, step, name, mark, copy, clear, and the result side. Owns no data
// of its own: the ring lives in core/buffer_ring.h and the planes, windows
// and flags in App. Draws only through display/ and tui/.
#pragma once

int newbuffer();                 // 1, or -1 when memory runs out; nothing drawn
// "Open Image": a new empty buffer named NONAME.IM, shown; 1, or -1 when
// memory runs out (nothing made, nothing said).
int openbuffer();
// The current buffer in the LeftWindow (a blank window when it holds no
// image) and its name.
void showcurrent();
void closebuffer(int redraw);
void nextbuffer();
void namebuffer(const char* text);
void renamebuffer();
void showname();
void markbuffer();
void toggleresult();
void clearresult();
void lefttoright();              // F5
void lefttonew();                // Shift-F5
void righttoleft();              // F6
void righttonew();               // Shift-F6
void copymenu();
void choosebuffer();             // Alt-B: pick a buffer from the list dialog
void selectbuffer(int k);        // k = 1 is the current buffer

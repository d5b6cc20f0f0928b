// The commands on the ring of image buffers and the two windows: create,
// close, step, name, mark, copy, clear, and the result side.
#pragma once

int newbuffer();                 // 1, or -1 when memory runs out
void closebuffer(int redraw);
void nextbuffer();
void namebuffer(const char* text);
void renamebuffer();
void showname();
void markbuffer();
void toggleresult();
void clearresult();
void lefttoright();
void lefttonew();
void righttoleft();
void righttonew();
void copymenu();
void choosebuffer();
void selectbuffer(int k);

// File selection: the directory listing into the shared NameList, the input
// file prompt with its ImagePath rule, the two load commands (F2, Shift-F2)
// and the File menu's Directory command, which only sets InputName.
#pragma once
#include "core/name_list.h"

// Empties the list and fills it with the ordinary files matching a DOS
// pattern, upper case, in the order the directory search gives them.
NameList* listfiles(const char* pattern, NameList* list);
// The input prompt; 1 when the current buffer holds an image afterwards.
// With close set, the topmost pop-up (the open pull-down) is closed.
int askinput(int close);
void readcurrent();              // F2: load into the current buffer
void readnew();                  // Shift-F2: load into a new buffer
int directorycmd();              // always 2: the File pull-down stays open

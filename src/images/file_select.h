// File selection: the directory listing into the shared NameList and the
// input file prompt with its ImagePath rule. The commands that use them are
// file_commands.h's.
#pragma once
#include "core/name_list.h"

// Empties the list and fills it with the ordinary files matching a DOS
// pattern, upper case, in the order the directory search gives them.
NameList* listfiles(const char* pattern, NameList* list);
// The input prompt; 1 when the current buffer holds an image afterwards.
// With close set, the topmost pop-up (the open pull-down) is closed.
int askinput(int close);
// Lists the files matching a pattern below CurrentPath and makes the one
// picked the next InputName (found again through CurrentPath); loads nothing.
void choose_input_name(const char* pattern);

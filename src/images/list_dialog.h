// The list dialog: two nested pop-ups showing a NameList nine names at a
// time, one name highlighted, moved with the cursor keys. Used for file
// listings, buffer names and the functions of the Exec menu. Reads the
// keyboard itself; leaves the screen as it found it.
#pragma once
#include "core/name_list.h"

// The picked name and its 1-based number in *index, or null (Escape, or an
// empty list on Enter). *index is cur on Escape and 0 for an empty list.
// Without memory for its boxes it says "Not Enough Memory", waits for a
// key and gives null with *index 0.
const char* filelist(NameList* list, int* index);

// addname with the user told of a memory shortage: 1 added, 0 the list is
// full (99 names), -1 out of memory ("Not Enough Memory" was shown).
int listadd(const char* name, NameList* list);

// The Option menu's Pathnames dialog: edits ImagePath, WorkingPath,
// CurrentPath and CommandPath. Returns the command result (0 when an Alt
// menu key chose another menu, which it stores in *menu).
#pragma once

int pathnames_dialog(int* menu);

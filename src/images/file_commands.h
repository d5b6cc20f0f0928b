// The image-file commands as the dispatcher and the macro interpreter call
// them. The listing and the input prompt are file_select.h's; the .im
// format and the save itself are imfile.h's.
#pragma once

int writecmd();               // "Save Image F3": current buffer to a named file, 1 when written
int readcmd();                // "Load Image F2": file selection into the current buffer, 1 when loaded
void readcurrent();           // F2: load into the current buffer
void readnew();               // Shift-F2: load into a new buffer
int directorycmd();           // always 2: the File pull-down stays open
void writeleft();             // F3
void writeright();            // Shift-F3

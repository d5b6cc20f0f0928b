// The read and write commands as the dispatcher and the macro interpreter
// call them: each returns 1 when it read or wrote, and tidies the message row.
#pragma once

int writecmd();               // "Save Image F3": current buffer to a named file
int readcmd();                // "Load Image F2": file selection into the current buffer

// Leaving the program for a child and coming back: the DOS shell (the
// interpreter named by COMSPEC running COMMAND from CommandPath) and the
// external editor "b.exe" on the macro file. Owns the saved screen, a
// far-heap block that exists only while a child runs.
#pragma once

constexpr const char* kEditorName = "b.exe";

int save_screen();        // 1, or -1 when there is no memory for it
void restore_screen();
// The message of a failed start, by the errno it left; `memory_text` for
// "not enough memory".
void report_spawn_error(const char* memory_text);
// Builds CommandPath + addslash + "COMMAND" into out (80 bytes).
void shell_command(char out[80]);
void dos_shell();
int suspendcmd();   // macro suspend: closes the pull-down, then the DOS shell; 1
void edit_macro();

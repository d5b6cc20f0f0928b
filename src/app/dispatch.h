// Routing of menu command codes (run_command) and of the global hot keys
// (hot_key) to the commands of every subsystem.
#pragma once

// Command results: back to the bar, stay in the pull-down, or another menu
// was chosen with an Alt key inside a dialog (stored in *menu).
enum : int { kResultOtherMenu = 0, kResultDone = 1, kResultStay = 2 };

int run_command(char code, int* menu);
bool has_handler(char code);        // whether run_command has a command for the code
int hot_key(int scan);              // 1 when the key was handled
void buffer_key(int c);             // '+' new buffer, '-' close buffer, at either level
void result_key();                  // Tab: the other result side
void next_key();                    // F4: the next image in the ring

// Leaving the program (the exit code goes to the host) and the error beep.
#pragma once

[[noreturn]] void quit(int code);
void beep(int tone, int length);
inline void beep() { beep(1000, 6000); }

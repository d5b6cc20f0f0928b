// The BIOS keyboard queue. Keys are stored as BIOS key codes: an ASCII byte
// with its scan code, or ASCII 0 with the scan code of an extended key.
// Reading gives the ASCII byte, or 0 followed by the scan code on the next
// read, as DOS getch does.
#pragma once
#include "platform/bios_keys.h"   // the scan codes (Scan::) of the keys queued here

void kb_push_key(int ascii, int scan);  // host side
int kb_getch();                         // waits (through Host.wait_key) when empty
long kb_reads();                        // kb_getch calls so far: whether a command asked for keys
bool kb_hit();                          // a key is waiting (asks Host.poll_keys)
void kb_flush();                        // drops queued keys and a pending scan code
// The host has no more input (standard input ended): every read gives Esc.
void kb_set_input_ended(bool ended);
bool kb_input_ended();

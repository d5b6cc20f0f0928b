// The BIOS keyboard queue. Keys are stored as BIOS key codes: an ASCII byte
// with its scan code, or ASCII 0 with the scan code of an extended key.
// Reading gives the ASCII byte, or 0 followed by the scan code on the next
// read, as DOS getch does.
#pragma once

void kb_push_key(int ascii, int scan);  // host side
int kb_getch();                         // waits (through Host.wait_key) when empty
long kb_reads();                        // kb_getch calls so far: whether a command asked for keys
bool kb_hit();                          // a key is waiting (asks Host.poll_keys)
void kb_flush();                        // drops queued keys and a pending scan code
// The host has no more input (standard input ended): every read gives Esc.
void kb_set_input_ended(bool ended);
bool kb_input_ended();

// Scan codes the system refers to.
namespace Scan {
constexpr int Esc = 1, Backspace = 14, Tab = 15, Enter = 28, Space = 57;
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr int ShiftF1 = 84, ShiftF2 = 85, ShiftF3 = 86, ShiftF5 = 88, ShiftF6 = 89;
constexpr int AltF9 = 112;
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81;
constexpr int Ins = 82, Del = 83, CtrlHome = 119;
constexpr int AltQ = 16, AltW = 17, AltE = 18, AltR = 19, AltT = 20, AltY = 21, AltU = 22, AltI = 23, AltO = 24, AltP = 25;
constexpr int AltA = 30, AltS = 31, AltD = 32, AltF = 33, AltG = 34, AltH = 35, AltJ = 36, AltK = 37, AltL = 38;
constexpr int AltZ = 44, AltX = 45, AltC = 46, AltV = 47, AltB = 48, AltN = 49, AltM = 50;
constexpr int Alt1 = 120, Alt2 = 121;
}  // namespace Scan

// The BIOS printer services: LPT1 (port 0) and LPT2 (port 1) print to PNG
// files lpt1-0001.png, lpt1-0002.png, ... in the current folder.
#pragma once

// Interrupt 0x17 status byte: 0x90 (selected, not busy) when ready; 0x29
// (time-out, I/O error, out of paper) when the next page cannot be written.
int printer_status(int port);
// Interrupt 5: prints the current screen; false when it could not be written.
bool printer_print_screen(int port);

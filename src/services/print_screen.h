// Printing the screen with the two images as negatives: check the printer,
// invert the current buffer's plane and the ResultImage, print through the
// print-screen service, invert them back. No state of its own.
#pragma once
#include <cstdint>
#include "core/plane.h"

void print_screen();
// Every pixel p of the plane becomes 255 - p.
void invert_plane(ImagePlane* plane);
// Reads the status of printer PrinterPort; returns 1 when not ready (the
// time-out bit is set), 0 when ready. *status gets the status byte.
int printer_status(uint8_t* status);

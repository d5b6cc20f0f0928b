// The Images menu's "pixel Values": a cross cursor moved over the result
// window or the left window with the keypad, and the value under it read
// out below the other window.
#pragma once

void pixel_values();

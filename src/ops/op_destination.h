// The destination rule of the operation commands: with the ResultWindow on
// the right the current plane goes into App.ResultImage (ResultValid = 1 on
// success); with it on the left the operation works in place on the
// current plane and ResultValid is left alone.
#pragma once
#include "core/plane.h"
#include "display/window_table.h"

using Operation = int (*)(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);

// Runs op by the rule on the current buffer (which must exist) and returns
// its success value.
int run_with_destination(Operation op);

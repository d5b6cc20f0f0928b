// The destination rule of the operation commands (see op_destination.h).
#include "ops/op_destination.h"

#include "core/app_state.h"
#include "core/buffer_ring.h"

int run_with_destination(Operation op) {
  ImagePlane* plane = Ring.current->plane;
  if (App.ResultWindow == App.RightWindow) {
    int done = op(App.ResultWindow, plane, App.ResultImage);
    if (done) App.ResultValid = 1;
    return done;
  }
  return op(App.ResultWindow, plane, plane);
}

// The dispatcher's two-image operations (subtract, add, and, or) and the
// Burns command, each whole: close the pull-down, check the ring, apply the
// destination rule, clear the message row.
#include "ops/op_arith.h"

#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "ops/burns.h"
#include "ops/op_commands.h"
#include "ops/op_destination.h"
#include "ops/plots.h"
#include "ops/point_ops.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

// A plot in the way of a result drawn on the right goes first.
void clear_plot_on_right() {
  if (App.ResultWindow == App.RightWindow && App.PlotShown == 1) clear_plot();
}

int two_image(Operation op, const char* need) {
  restore_window();
  int done = 0;
  if (Ring.count < 2 || !current_has_image()) {
    message_box("%s", need);
  } else {
    clear_plot_on_right();
    done = run_with_destination(op);
  }
  tidy_message_row();
  return done;
}

}  // namespace

int subtractcmd() { return two_image(subtractimage, "Need Two Images For Subtraction"); }
int addcmd() { return two_image(addimage, "Need Two Images For Add Operation"); }
int andcmd() { return two_image(andimage, "Need Two Images For And Operation"); }
int orcmd() { return two_image(orimage, "Need Two Images For Or Operation"); }

int burnscmd() {
  restore_window();
  if (!current_has_image()) return 0;  // nothing shown, not even a message
  clear_plot_on_right();
  ImagePlane* plane = Ring.current->plane;
  if (App.ResultWindow == App.RightWindow) {
    burns(App.ResultWindow, plane, App.ResultImage);
    App.ResultValid = 1;  // every run of the extraction counts as done
  } else {
    burns(App.ResultWindow, plane, plane);
  }
  tidy_message_row();
  return 1;
}

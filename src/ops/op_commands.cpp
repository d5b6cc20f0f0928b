// The one-image operation commands and the plot commands.
// The shared skeleton: close the pull-down, prompt when asked, check for an
// image, clear a shown plot, apply the destination rule, tidy the message
// row. The two-image operations and Burns are in op_arith.cpp.
#include "ops/op_commands.h"

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "ops/neighbour_ops.h"
#include "ops/op_destination.h"
#include "ops/op_util.h"
#include "ops/plots.h"
#include "ops/point_ops.h"
#include "ops/regions.h"
#include "tui/line_input.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

// Messages for the commands that report a missing image.
enum class NoImage { Silent, Say };

void clear_shown_plot() {
  if (App.PlotShown == 1) clear_plot();
}

// Steps 3 to 5 of the skeleton for an operation without extra input.
int one_image(Operation op, NoImage report) {
  if (!current_has_image()) {
    if (report == NoImage::Say) message_box("No Image in Buffer");
    return 0;
  }
  clear_shown_plot();
  return run_with_destination(op);
}

int simple_command(Operation op, NoImage report = NoImage::Silent, bool tidy = true) {
  restore_window();
  int done = one_image(op, report);
  if (tidy) tidy_message_row();
  return done;
}

// Asks for the level with the slider; the answer (empty after Esc)
// replaces ThresholdText.
void ask_threshold() {
  const char* answer = get_level("Enter threshold value: ", App.ThresholdText);
  set_text(App.ThresholdText, answer);
}

}  // namespace

int thresholdcmd(int flag) {
  restore_window();
  if (flag) ask_threshold();
  int done = one_image([](DisplayWindow w, const ImagePlane* s, ImagePlane* d) {
    return threshold(w, s, d, App.ThresholdText);
  }, NoImage::Silent);
  if (flag) tidy_message_row();
  return done;
}

int contourcmd(int flag) {
  restore_window();
  if (flag) ask_threshold();
  int done = 0;
  if (current_has_image()) {
    if (App.PlotShown == 1 && App.DisplayOn == 1) clear_plot();
    done = run_with_destination([](DisplayWindow w, const ImagePlane* s, ImagePlane* d) {
      return contour(w, s, d, App.ThresholdText);
    });
  }
  if (flag) tidy_message_row();
  return done;
}

int robertscmd() { return simple_command(roberts); }
int horizgradcmd() { return simple_command(horizgrad); }
int vertgradcmd() { return simple_command(vertgrad); }
int invertcmd() { return simple_command(invert); }
int logcmd() { return simple_command(logimage); }
int sobelcmd() { return simple_command(sobel, NoImage::Say); }
int prewittcmd() { return simple_command(prewitt, NoImage::Say); }
int averagecmd() { return simple_command(average, NoImage::Silent, false); }

int enhancecmd() {
  return simple_command([](DisplayWindow w, const ImagePlane* s, ImagePlane* d) {
    status_box(" Enhancing Image...");
    int done = sharpen(w, s, d);
    close_status();
    showplane(w, d);
    return done;
  }, NoImage::Silent, false);
}

int stretchcmd(int flag) {
  restore_window();
  if (flag) {
    // Nothing to show a histogram of, or no screen to choose a range on:
    // the command does nothing.
    if (!current_has_image() || App.DisplayOn != 1) return 0;
    clear_shown_plot();
    histogram(App.RightWindow, Ring.current->plane);
    // ResultValid waits for the outcome: cancelled, the histogram stays
    // in the right window; accepted, the stretch decides as any operation.
    int16_t low = App.RangeLow, high = App.RangeHigh;
    if (!range_selection("Select range in histogram", &low, &high)) {
      App.ResultValid = 0;
      return 0;
    }
    App.RangeLow = low;
    App.RangeHigh = high;
  }
  int done = 0;
  if (current_has_image()) {
    if (App.ResultWindow == App.RightWindow && flag) clear_plot();
    else clear_shown_plot();
    done = run_with_destination([](DisplayWindow w, const ImagePlane* s, ImagePlane* d) {
      return stretch(w, s, d, App.RangeLow, App.RangeHigh);
    });
  }
  if (flag) tidy_message_row();
  return done;
}

int histogramcmd() {
  restore_window();
  if (!current_has_image()) return 0;
  clear_shown_plot();
  histogram(App.RightWindow, Ring.current->plane);
  App.ResultValid = 0;
  return 1;
}

int profilecmd() {
  restore_window();
  if (!current_has_image()) return 0;
  clear_shown_plot();
  int done = profile(App.ProfileLineText);
  App.ResultValid = 0;
  return done;
}

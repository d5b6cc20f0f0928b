// Screen printing: the images are printed as negatives, then the planes are
// inverted back and the screen is put back exactly as it was, overlays
// (contours, lines, the cross) included.
#include "services/print_screen.h"

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/command_table.h"
#include "core/menu_table.h"
#include "display/window_table.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/printer.h"
#include "tui/messages.h"

namespace {
constexpr int kTimeOutBit = 0x01;

// Turns the shown images into negatives (and back: inverting twice gives
// the old pixels), drawing each one again in its window.
void invert_images() {
  if (current_has_image()) {
    invert_plane(Ring.current->plane);
    pblock(App.LeftWindow, Ring.current->plane);
  }
  if (App.ResultValid) {
    invert_plane(App.ResultImage);
    pblock(App.RightWindow, App.ResultImage);
  }
}
}  // namespace

void invert_plane(ImagePlane* plane) {
  for (int i = 0; i < kPlaneBytes; ++i) plane[i] = static_cast<uint8_t>(255 - plane[i]);
}

int printer_status(uint8_t* status) {
  int byte = printer_status(static_cast<int>(App.PrinterPort));
  if (status) *status = static_cast<uint8_t>(byte);
  return (byte & kTimeOutBit) ? 1 : 0;
}

void print_screen() {
  if (!App.DisplayOn) return;
  uint8_t status = 0;
  if (printer_status(&status)) {
    message_box("Printer is Not Ready");
  } else {
    // The screen as it stands, so that what was drawn over the images
    // comes back too; without memory for it the images are redrawn.
    long size = gr_imagesize(0, 0, 319, 199);
    void* screen = size > 0 ? far_alloc(static_cast<std::size_t>(size)) : nullptr;
    if (screen) gr_getimage(0, 0, 319, 199, screen);
    invert_images();
    bool printed = printer_print_screen(App.PrinterPort);
    invert_images();
    if (screen) {
      gr_putimage(0, 0, screen, PutAction::Replace);
      far_free(screen);
    }
    if (!printed) message_box("Printer is Not Ready");
  }
  remember_command(kMenuImages, kCodePrintScreen);
}

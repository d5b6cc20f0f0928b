// The Snap command and its one-picture form.
#include "images/snap.h"

#include <cstdio>
#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/command_table.h"
#include "core/hooks.h"
#include "display/window_table.h"
#include "images/imfile.h"
#include "images/pictures/picture_fit.h"
#include "images/ring.h"
#include "platform/camera.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "services/help_viewer.h"
#include "tui/leave.h"
#include "tui/messages.h"
#include "tui/popups.h"

SnapState Snaps;

namespace {

// A picture that does not come within this time leaves the keys a look-in.
constexpr int kPictureWaitMs = 200;
const char kNoCamera[] = " Camera Not Supported in Halvoran";

// The configured camera, else the host's own (the page's); null for none.
const char* camera_source() { return *App.CameraSource ? App.CameraSource : host_camera_source(); }

bool start_camera(const char* source) {
  CameraFault fault;
  status_box("Starting Camera");
  bool started = camera_start(source, fault);
  close_status();
  if (!started) message_box("%s", camera_fault_text(fault));
  return started;
}

// The plane into the current buffer as Load Image puts a picture there
// (a ring without buffers gets one first), named SNAPn.IM.
void keep(const uint8_t* plane) {
  if (Ring.count == 0 && newbuffer() < 0) {
    message_box("Not Enough Memory");
    return;
  }
  if (!take_current_buffer()) return;
  ImageBuffer* b = Ring.current;
  std::memcpy(b->plane, plane, kPlaneBytes);
  b->state = 1;
  char name[32];
  std::snprintf(name, sizeof name, "SNAP%ld.IM", ++Snaps.kept);
  namebuffer(name);
  if (App.DisplayOn) showplane(static_cast<DisplayWindow>(App.LeftWindow), b->plane);
  showname();
}

// The first picture of a started camera; false after its fault was shown.
bool first_picture(uint8_t* plane) {
  CameraPicture picture;
  CameraFault fault = CameraFault::None;
  int got = camera_next(kPictureWaitMs * 10, picture, fault);
  if (got > 0) snap_fit(picture, plane);
  else message_box("%s", camera_fault_text(got < 0 ? fault : CameraFault::NoPicture));
  return got > 0;
}

enum class LiveEnd { Keep, Leave, Fault, None };

// What a key does in the live view: Keep or Leave end it, None goes on.
LiveEnd live_key() {
  int scan = 0;
  int c = read_key(&scan);   // Alt-X leaves the program here
  if (c == Ascii::Enter) return LiveEnd::Keep;
  if (c == Ascii::Esc) return LiveEnd::Leave;
  if (c != 0) beep();
  else if (scan == Scan::AltZ) up_dos_shell();
  else if (scan == Scan::ShiftF1) help_topic(kTopicSnap);
  return LiveEnd::None;
}

// Pictures into the LeftWindow until a key ends the view or the stream
// does (its fault in fault).
LiveEnd live_view(uint8_t* plane, CameraFault& fault) {
  const DisplayWindow left = static_cast<DisplayWindow>(App.LeftWindow);
  print_at(2, 23, "%-37s", "Enter keeps the picture, Esc leaves");
  for (;;) {
    CameraPicture picture;
    int got = camera_next(kPictureWaitMs, picture, fault);
    if (got < 0) return LiveEnd::Fault;
    if (got > 0) {
      snap_fit(picture, plane);
      showplane(left, plane);
      host_present();
    }
    while (kb_hit()) {
      LiveEnd end = live_key();
      if (end != LiveEnd::None) return end;
    }
  }
}

}  // namespace

void snapcmd() {
  const char* source = camera_source();
  if (!source) {
    message_box(kNoCamera);
    return;
  }
  restore_all();
  auto* plane = static_cast<uint8_t*>(far_alloc(kPlaneBytes));
  if (!plane) {
    message_box("Not Enough Memory");
    return;
  }
  if (!App.DisplayOn) {
    // Nothing to watch: the picture is taken at once.
    if (start_camera(source) && first_picture(plane)) keep(plane);
  } else if (start_camera(source)) {
    // The left window's pixels, put back when the view ends.
    Savewindow(20, 0, 147, 127);
    CameraFault fault = CameraFault::None;
    LiveEnd end = live_view(plane, fault);
    camera_stop();
    restore_window();
    clear_message();
    if (end == LiveEnd::Fault) message_box("%s", camera_fault_text(fault));
    if (end == LiveEnd::Keep) keep(plane);
  }
  camera_stop();
  far_free(plane);
}

// The grey picture's values as the fitting takes them; kept between
// pictures so that a live view allocates once.
void snap_fit(const CameraPicture& picture, uint8_t* plane) {
  static GreyImage fitted;
  fitted.width = picture.width;
  fitted.height = picture.height;
  fitted.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  float* out = fitted.pixels.data();
  const int step = picture.channels;
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* p = picture.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.stride);
    for (int x = 0; x < picture.width; ++x, p += step) *out++ = luma(p[0], p[1], p[2]);
  }
  fit_to_plane(fitted, FitMode::Fit, plane);
}

int snapimage() {
  const char* source = camera_source();
  if (!source) {
    message_box(kNoCamera);
    return 0;
  }
  auto* plane = static_cast<uint8_t*>(far_alloc(kPlaneBytes));
  if (!plane) {
    message_box("Not Enough Memory");
    return 0;
  }
  bool taken = start_camera(source) && first_picture(plane);
  camera_stop();
  if (taken) keep(plane);
  far_free(plane);
  return taken ? 1 : 0;
}

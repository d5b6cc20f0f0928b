// The program-wide state put back to how start-up leaves it, for tests:
// the test host with no heap or disk limit, the library's one reset of
// every record (reset_program_state), fresh result and scratch planes;
// and, on request, the VGA display with the two image windows.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/program_reset.h"
#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/hooks.h"
#include "core/menu_table.h"
#include "core/name_list.h"
#include "display/adapter.h"
#include "display/window_table.h"
#include "images/ring.h"
#include "ops/byte_simd.h"
#include "platform/dos_file.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "support/test_host.h"
#include "tui/popups.h"

namespace system_state {

inline ImagePlane* result_plane() { static ImagePlane p[kPlaneBytes]; return p; }
inline ImagePlane* scratch_plane() { static ImagePlane p[kPlaneBytes]; return p; }

// Empties the ring through closebuffer, with nothing drawn.
inline void free_ring() {
  int16_t on = App.DisplayOn;
  App.DisplayOn = 0;
  while (Ring.count > 0) closebuffer(0);
  App.DisplayOn = on;
  Ring = BufferRing{};
}

// The interface colours start-up picks for each adapter.
inline void set_colours(int code) {
  if (code == kDisplayCga) { App.BackColour = 0; App.HintColour = 1; App.TitleColour = 2; App.TextColour = 3; }
  if (code == kDisplayEga4) { App.BackColour = 4; App.HintColour = 5; App.TitleColour = 6; App.TextColour = 7; }
  if (code == kDisplayVga64) {
    App.BackColour = 0x40;
    App.HintColour = 0x41;
    App.TitleColour = 0x42;
    App.TextColour = 0x43;
  }
}

// Everything but the display: drawing stays off and no mode is set.
inline void reset_program() {
  test_host::install();
  heap_set_limit(0);
  dos_set_disk_space(-1);
  set_ops_wide_vectors(true);
  reset_program_state();
  App.ResultImage = result_plane();
  App.ScratchPlane = scratch_plane();
  std::memset(App.ResultImage, 0, kPlaneBytes);
}

// Start-up state; with display the VGA mode and both image windows, the
// right one showing results.
inline void reset(bool display) {
  reset_program();
  App.DisplayOn = display ? 1 : 0;
  if (display) {
    App.DisplayCode = kDisplayVga64;
    dinit(kDisplayVga64);
    App.LeftWindow = dopen(20, 0, 128, 128);
    App.RightWindow = dopen(20, 192, 128, 128);
    set_colours(kDisplayVga64);
  }
  App.ResultWindow = App.RightWindow;
}

// Adds a buffer holding `plane` under `name`, as after a load; it becomes
// current. False when there is no memory for it.
inline bool add_buffer(const std::vector<uint8_t>& plane, const char* name) {
  if (newbuffer() != 1) return false;
  std::memcpy(Ring.current->plane, plane.data(), kPlaneBytes);
  Ring.current->state = 1;
  namebuffer(name);
  return true;
}

}  // namespace system_state

// The reset of every program-wide record (see program_reset.h).
#include "app/program_reset.h"

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/hooks.h"
#include "core/line_table.h"
#include "core/menu_table.h"
#include "core/name_list.h"
#include "core/region_table.h"
#include "display/adapter.h"
#include "display/window_table.h"
#include "images/imio.h"
#include "images/ring.h"
#include "images/snap.h"
#include "macro/interpreter.h"
#include "macro/region_db.h"
#include "ops/plots.h"
#include "platform/dos_file.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "records/record_file.h"
#include "tui/popups.h"

void release_program_holdings() {
  // Must come first, as the closing calls below would otherwise draw. It stays 0 on return; only
  // the new AppState in reset_program_state sets it back to 1.
  App.DisplayOn = 0;
  while (Ring.count > 0) closebuffer(0);
  restore_all();
  reset_windows();
  imclose(-1);
  rf_close_all();
  for (FileSlot& slot : FileTable) slot.stream = nullptr;
  rf_init();
  close_database();
  clearlist(&Names);
}

void reset_program_state() {
  // What the program holds goes first, without drawing.
  release_program_holdings();
  // The fresh AppState holds null plane pointers, so both are carried across the assignment;
  // otherwise the planes allocated at start-up would be lost.
  ImagePlane* result = App.ResultImage;
  ImagePlane* scratch = App.ScratchPlane;
  App = AppState{};
  App.ResultImage = result;
  App.ScratchPlane = scratch;
  Ring = BufferRing{};
  Snaps = SnapState{};
  // The region records are the heap's; their reuse ends here.
  for (RegionRecord* r : Regions.RegionTable) far_free(r);
  // Only after the loop above, since this overwrites the pointers it frees.
  Regions = RegionTableState{};
  Lines = LineTableState{};
  FindConditions = FindConditionTable{};
  ProfileStep = kDefaultProfileStep;
  reset_menu_table();
  // Drops the installed hooks; wire_up_calls has to run again before they are back.
  Up = UpCalls{};
  Disp = DisplayState{};
  for (WindowSlot& s : WindowTable) s = WindowSlot{};
  Cross = CrossState{};
  // The whole 320 by 200 screen, given by its inclusive corners.
  gr_setviewport(0, 0, 319, 199);
}

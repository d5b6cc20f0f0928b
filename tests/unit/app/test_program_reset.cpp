// The one reset of every program-wide record: after a run that left
// buffers, a pop-up, an open record file, regions, names, a changed menu,
// settings and a hook behind, every record is back at its start value and
// the planes App was given are kept. Its first half alone lets the
// holdings go and leaves the records for the next start.
#include <gtest/gtest.h>

#include <new>

#include "app/program_reset.h"
#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/hooks.h"
#include "core/menu_table.h"
#include "core/name_list.h"
#include "core/region_table.h"
#include "images/ring.h"
#include "macro/interpreter.h"
#include "ops/plots.h"
#include "platform/heap.h"
#include "records/record_file.h"
#include "support/system_state.h"
#include "support/temp_folder.h"
#include "tui/popups.h"

namespace {

void hook() {}

// Buffers, a pop-up, an open record file, regions, a name, a changed
// menu, settings and a hook: what a run leaves behind.
void leave_a_run_behind() {
  ASSERT_EQ(newbuffer(), 1);
  ASSERT_EQ(newbuffer(), 1);
  open_box(10, 10, 20, 20);
  ASSERT_EQ(rf_open("out.txt", "w", 1), kFirstOwnFile);
  Regions.RegionTable[kRootLabel] = new (far_alloc(sizeof(RegionRecord))) RegionRecord();
  Regions.RegionCount = 9;
  Regions.RegionsExist = 1;
  addname("A.IM", &Names);
  MenuBar[kMenuFile].remembered = 4;
  FindConditions.count = 3;
  ProfileStep = 5;
  Up.clear_plot = hook;
  App.InformFlag = 0;
  set_text(App.ThresholdText, "7");
}

TEST(ProgramReset, EveryRecordIsBackAtItsStartValue) {
  TempFolder folder;
  system_state::reset(true);
  ImagePlane* result = App.ResultImage;
  leave_a_run_behind();

  reset_program_state();

  EXPECT_EQ(Ring.count, 0);
  EXPECT_EQ(Ring.first, nullptr);
  EXPECT_EQ(window_depth(), 0);
  EXPECT_EQ(FileTable[kFirstOwnFile].stream, nullptr);
  EXPECT_EQ(rf_current(), -1);
  EXPECT_EQ(Regions.RegionTable[kRootLabel], nullptr);
  EXPECT_EQ(Regions.RegionCount, kFirstRegionLabel);
  EXPECT_EQ(Regions.RegionsExist, 0);
  EXPECT_EQ(listcount(&Names), 0);
  EXPECT_EQ(MenuBar[kMenuFile].remembered, 1);
  EXPECT_EQ(FindConditions.count, 0);
  EXPECT_EQ(ProfileStep, kDefaultProfileStep);
  EXPECT_EQ(Up.clear_plot, nullptr);
  EXPECT_EQ(App.InformFlag, 1);
  EXPECT_STREQ(App.ThresholdText, AppState{}.ThresholdText);
  EXPECT_EQ(App.ResultImage, result);
}

TEST(ProgramReset, TheHoldingsAloneAreLetGoWhileTheRecordsStay) {
  TempFolder folder;
  system_state::reset(true);
  leave_a_run_behind();

  release_program_holdings();

  EXPECT_EQ(Ring.count, 0);
  EXPECT_EQ(window_depth(), 0);
  EXPECT_EQ(FileTable[kFirstOwnFile].stream, nullptr);
  EXPECT_EQ(listcount(&Names), 0);
  EXPECT_NE(Regions.RegionTable[kRootLabel], nullptr);
  EXPECT_EQ(Regions.RegionCount, 9);
  EXPECT_EQ(MenuBar[kMenuFile].remembered, 4);
  EXPECT_EQ(FindConditions.count, 3);
  EXPECT_EQ(Up.clear_plot, hook);
  EXPECT_STREQ(App.ThresholdText, "7");
  reset_program_state();
  EXPECT_EQ(Regions.RegionTable[kRootLabel], nullptr);
}

}  // namespace

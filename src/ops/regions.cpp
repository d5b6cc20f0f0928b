// The region analysis driver: checks the threshold, resets the table for
// reuse, builds the binary plane of the work area, runs the scan and puts
// the contour picture into the destination. Also next_selected, the walk
// over the selected regions that the browser and the macros share.
#include "ops/regions.h"

#include <cstring>

#include "core/app_state.h"
#include "core/region_table.h"
#include "ops/point_ops.h"
#include "ops/region_scan.h"
#include "platform/heap.h"
#include "tui/messages.h"

namespace {

// Whole rows, so that the fixed count lets the compiler vectorise them.
void threshold_row(const ImagePlane* __restrict s, uint8_t* __restrict b, uint8_t cut) {
  for (int x = 0; x < kPlaneSide; ++x) b[x] = s[x] > cut ? 1 : 0;
}
void picture_row(const uint8_t* __restrict b, uint8_t* __restrict out) {
  for (int x = 0; x < kPlaneSide; ++x) out[x] = static_cast<uint8_t>(b[x] * 255);
}

}  // namespace

int contour(DisplayWindow window, const ImagePlane* source, ImagePlane* destination,
            const char* threshold_text) {
  if (!threshold_text || threshold_text[0] == '\0') return 0;
  const int level = level_value(threshold_text);
  if (level < 0 || level > 255) {
    message_box("Invalid threshold value (Use 0-255)");
    return 0;
  }

  // The records stay in the table to be reused. Records left by an
  // analysis that found no memory for its planes are kept too (forgetting
  // them would lose their heap blocks for the rest of the run).
  for (int i = 0; i < kRegionTableSize; ++i)
    if (Regions.RegionTable[i]) Regions.RegionTable[i]->selected = 0;
  Regions.RegionsExist = 0;
  Regions.RegionCount = 0;

  uint8_t* binary = static_cast<uint8_t*>(far_alloc(kPlaneBytes));
  if (!binary) {
    message_box("Not Enough Memory");
    return 0;
  }
  uint8_t* label_image = static_cast<uint8_t*>(far_alloc(kPlaneBytes));
  if (!label_image) {
    far_free(binary);
    message_box("Not Enough Memory");
    return 0;
  }

  const WorkAreaRect wa = App.WorkArea;
  const bool any = wa.first_row < wa.end_row && wa.first_col < wa.end_col;
  Regions.FrameColour = any && source[wa.first_row * kPlaneSide + wa.first_col] > level ? 1 : 0;

  // The binary image: 1 above the threshold, with the border of the work
  // area forced to the frame colour so that every other region is closed.
  // The ScratchPlane shows it as 255 and 0. Rows are computed whole (a
  // fixed count the compiler vectorises) and cut to the work area after.
  // Outside the work area the planes are 0; a work area over the whole
  // plane leaves nothing outside to clear.
  const bool whole = wa.first_row == 0 && wa.end_row == kPlaneSide && wa.first_col == 0 && wa.end_col == kPlaneSide;
  if (!whole) std::memset(binary, 0, kPlaneBytes);
  ImagePlane* scratch = App.ScratchPlane;
  if (scratch && !whole) std::memset(scratch, 0, kPlaneBytes);
  const auto frame = static_cast<uint8_t>(Regions.FrameColour);
  const auto cut = static_cast<uint8_t>(level);
  for (int y = wa.first_row; any && y < wa.end_row; ++y) {
    const ImagePlane* s = source + y * kPlaneSide;
    uint8_t* b = binary + y * kPlaneSide;
    if (y == wa.first_row || y == wa.end_row - 1) {
      std::memset(b + wa.first_col, frame, wa.end_col - wa.first_col);
    } else {
      threshold_row(s, b, cut);
      // Only where there is something to clear: a call a row costs more
      // than the bytes.
      if (wa.first_col > 0) std::memset(b, 0, wa.first_col);
      if (wa.end_col < kPlaneSide) std::memset(b + wa.end_col, 0, kPlaneSide - wa.end_col);
      b[wa.first_col] = frame;
      b[wa.end_col - 1] = frame;
    }
    if (scratch) picture_row(b, scratch + y * kPlaneSide);
  }
  if (scratch) showplane(window, scratch);

  std::memset(label_image, 255, kPlaneBytes);

  if (region_scan(window, binary, label_image)) {
    for (RegionRecord* r : Regions.RegionTable) {
      if (!r) continue;
      r->xcenter = static_cast<int16_t>((r->minx + r->maxx) / 2);
      r->ycenter = static_cast<int16_t>((r->miny + r->maxy) / 2);
    }
    if (!whole) std::memset(destination, 0, kPlaneBytes);
    for (int y = wa.first_row; any && y < wa.end_row; ++y)
      std::memcpy(destination + y * kPlaneSide + wa.first_col,
                  label_image + y * kPlaneSide + wa.first_col, wa.end_col - wa.first_col);
    showplane(window, destination);
  } else {
    message_box("Out of Memory");
  }

  far_free(label_image);
  far_free(binary);
  Regions.RegionsExist = 1;
  return 1;
}

int next_selected(int n) {
  const int end = Regions.RegionCount < kRegionTableSize ? Regions.RegionCount : kRegionTableSize;
  for (int label = n + 1 < 0 ? 0 : n + 1; label < end; ++label)
    if (Regions.RegionTable[label] && Regions.RegionTable[label]->selected == 1) return label;
  return -1;
}

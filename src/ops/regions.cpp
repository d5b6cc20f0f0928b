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
#include "tui/dialogue.h"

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
    if (RegionTable[i]) RegionTable[i]->selected = 0;
  RegionsExist = 0;
  RegionCount = 0;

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
  FrameColour = any && source[wa.first_row * kPlaneSide + wa.first_col] > level ? 1 : 0;

  // The binary image: 1 above the threshold, with the border of the work
  // area forced to the frame colour so that every other region is closed.
  std::memset(binary, 0, kPlaneBytes);
  for (int y = wa.first_row; y < wa.end_row; ++y) {
    const ImagePlane* s = source + y * kPlaneSide;
    uint8_t* b = binary + y * kPlaneSide;
    for (int x = wa.first_col; x < wa.end_col; ++x) b[x] = s[x] > level ? 1 : 0;
  }
  if (any) {
    const auto frame = static_cast<uint8_t>(FrameColour);
    for (int x = wa.first_col; x < wa.end_col; ++x) {
      binary[wa.first_row * kPlaneSide + x] = frame;
      binary[(wa.end_row - 1) * kPlaneSide + x] = frame;
    }
    for (int y = wa.first_row; y < wa.end_row; ++y) {
      binary[y * kPlaneSide + wa.first_col] = frame;
      binary[y * kPlaneSide + wa.end_col - 1] = frame;
    }
  }

  if (ImagePlane* scratch = App.ScratchPlane) {
    std::memset(scratch, 0, kPlaneBytes);
    for (int y = wa.first_row; y < wa.end_row; ++y)
      for (int x = wa.first_col; x < wa.end_col; ++x)
        scratch[y * kPlaneSide + x] = binary[y * kPlaneSide + x] == 1 ? 255 : 0;
    showplane(window, scratch);
  }

  std::memset(label_image, 255, kPlaneBytes);

  if (region_scan(window, binary, label_image)) {
    for (RegionRecord* r : RegionTable) {
      if (!r) continue;
      r->xcenter = static_cast<int16_t>((r->minx + r->maxx) / 2);
      r->ycenter = static_cast<int16_t>((r->miny + r->maxy) / 2);
    }
    std::memset(destination, 0, kPlaneBytes);
    for (int y = wa.first_row; any && y < wa.end_row; ++y)
      std::memcpy(destination + y * kPlaneSide + wa.first_col,
                  label_image + y * kPlaneSide + wa.first_col, wa.end_col - wa.first_col);
    showplane(window, destination);
  } else {
    message_box("Out of Memory");
  }

  far_free(label_image);
  far_free(binary);
  RegionsExist = 1;
  return 1;
}

int next_selected(int n) {
  const int end = RegionCount < kRegionTableSize ? RegionCount : kRegionTableSize;
  for (int label = n + 1 < 0 ? 0 : n + 1; label < end; ++label)
    if (RegionTable[label] && RegionTable[label]->selected == 1) return label;
  return -1;
}

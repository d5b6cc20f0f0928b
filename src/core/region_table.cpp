// The single definition of the region table records.
#include "core/region_table.h"

RegionRecord* RegionTable[kRegionTableSize] = {};
int16_t RegionCount = kFirstRegionLabel;
int16_t RegionsExist = 0;
int16_t FrameColour = 0;

// The single definitions of the ring and region table records.
#include "core/buffer_ring.h"
#include "core/region_table.h"

BufferRing Ring;

RegionRecord* RegionTable[kRegionTableSize] = {};
int16_t RegionCount = kFirstRegionLabel;
int16_t RegionsExist = 0;
int16_t FrameColour = 0;

// The single definition of the region table records.
#include "core/region_table.h"

RegionTableState Regions;

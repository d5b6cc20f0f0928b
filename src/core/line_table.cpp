// The single definition of the segment table.
#include "core/line_table.h"

LineTableState Lines;

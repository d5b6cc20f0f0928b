// The labelling of one orientation partition of the Burns extraction, open
// to its driver and the tests.
#pragma once
#include <cstdint>
#include "ops/burns.h"

// Labels one partition (shift 0 or 4 selects its nibble) from first_label
// with union-find, then renumbers densely; bound receives the partition's
// label bound.
BurnsStatus burns_label(const uint8_t* magnitude, const uint8_t* codes, int shift, int first_label,
                        int16_t* labels, int16_t* parent, int* bound);

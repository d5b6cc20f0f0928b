// The plots in the RightWindow: the histogram of the work area, the profile
// viewer (grey values along one image row, chosen with the keyboard, with
// an arrow marker between the windows), the range selection strip under the
// histogram with its two markers, and clear_plot, which removes either plot.
// Owns the profile step; sets App.PlotShown, App.ResultValid, ProfileLineText.
#pragma once
#include <cstdint>

#include "core/plane.h"
#include "display/window_table.h"

// Line step of the profile viewer, 1 or 16, kept between uses (initially 1).
constexpr int16_t kDefaultProfileStep = 1;
extern int16_t ProfileStep;

// The 128 counters: counter k counts work-area pixels whose value >> 1 is k.
void histogram_counts(const ImagePlane* plane, uint16_t counts[128]);
// Plots the histogram of the work area in the RightWindow (the window
// argument is replaced by it); sets PlotShown. Nothing while DisplayOn is 0.
void histogram(DisplayWindow w, const ImagePlane* plane);
// Erases the plot labels and axes, clears the RightWindow, PlotShown = 0.
// Suitable for Up.clear_plot.
void clear_plot();
// The profile viewer on the current buffer from the line of `linetext`;
// returns at Esc (1), or 0 when it did not run (no display, empty text,
// line outside 0..127). Stores the last line into App.ProfileLineText.
int profile(const char* linetext);
// Two markers under the histogram; 1 with *low and *high set (grey levels,
// see the marker rule in plots.cpp) on Enter, 0 on Esc. Without memory for
// the saved strip: *low = 0, *high = 255 and 0.
int range_selection(const char* prompt, int16_t* low, int16_t* high);
// Grey levels of the marker columns (1 <= low_col, low_col + 11 <= high_col
// <= 126): low = 2 * low_col, high = 2 * high_col + 1, the two grey levels
// at the outer edges of the marked columns.
void range_levels(int low_col, int high_col, int16_t* low, int16_t* high);

// The operation commands shared by the Exec menu, the dispatcher and the
// macro interpreter: each checks for an image, applies the destination rule
// (current plane into App.ResultImage when the ResultWindow is the right
// one, else in place), clears a shown plot first, runs the algorithm, sets
// ResultValid and tidies the message row. Each returns the algorithm's
// success (nonzero = done). Commands with a flag prompt when it is 1 (menu)
// and use the stored setting when it is 0 (macro).
#pragma once

int thresholdcmd(int flag);   // "Threshold"; ThresholdText, slider when flag
int contourcmd(int flag);     // "Contour": region analysis at ThresholdText
int robertscmd();             // "Roberts"
int horizgradcmd();           // macro horizgrad
int vertgradcmd();            // macro vertgrad
int histogramcmd();           // "Histogram": plot of the current image, ResultValid = 0
int profilecmd();             // "Profile" at ProfileLineText, ResultValid = 0
                              // (both do nothing without an image)
int averagecmd();             // "aVerage"
int enhancecmd();             // "Sharpen"
int stretchcmd(int flag);     // "coNtrast": range chosen in the histogram when flag
                              // (nothing without a display), else App.RangeLow..RangeHigh
int invertcmd();              // "Invert"
int sobelcmd();               // "sobEl"
int prewittcmd();             // "preWitt"
int logcmd();                 // "Log"

// The two-image operations and Burns, which every caller of the operation
// commands also reaches.
#include "ops/op_arith.h"

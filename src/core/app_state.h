// AppState: the program-wide record of flags, settings, planes and window
// handles that every subsystem reads. One definition (App), set to its
// defaults by init_globals at start-up and living for the whole run.
#pragma once
#include <cstdint>
#include "core/plane.h"

// Display adapter codes as the configuration stores them.
enum : int16_t { kDisplayNone = 0, kDisplayCga = 1, kDisplayEga4 = 6, kDisplayVga64 = 7 };

// Capacities of the text settings (characters, without the terminator).
constexpr int kThresholdTextMax = 9;
constexpr int kImagePathMax = 39;
constexpr int kWorkingPathMax = 39;
constexpr int kCommandPathMax = 59;
constexpr int kCurrentPathMax = 79;
constexpr int kConfigNameMax = 39;
constexpr int kInputNameMax = 79;
constexpr int kMacroNameMax = 39;
// A camera's source description: what a configuration line can hold after "CAMERA = ".
constexpr int kCameraSourceMax = 245;

struct AppState {
  // Drawing happens only while DisplayOn is 1; status texts also need InformFlag.
  int16_t DisplayOn = 1;
  int16_t InformFlag = 1;
  int16_t DisplayCode = kDisplayCga;

  // Window handles from dopen (0 while the display is off).
  int16_t LeftWindow = 0;
  int16_t RightWindow = 0;
  int16_t ResultWindow = 0;
  // RESULT_WINDOW = LEFT read at start-up, before the windows exist.
  bool ResultLeftRequested = false;

  // The four interface colours, chosen from DisplayCode by set_colours.
  int16_t BackColour = 0;
  int16_t HintColour = 0;
  int16_t TitleColour = 0;
  int16_t TextColour = 0;

  ImagePlane* ResultImage = nullptr;   // behind the RightWindow
  int16_t ResultValid = 0;
  ImagePlane* ScratchPlane = nullptr;  // working storage, never survives a command
  ImagePlane* MarkedImage = nullptr;   // second operand of image arithmetic
  int16_t PlotShown = 0;               // a histogram or profile occupies the RightWindow
  WorkAreaRect WorkArea;

  // Settings of the configuration file.
  char ThresholdText[kThresholdTextMax + 1] = "128";
  char ProfileLineText[kThresholdTextMax + 1] = "64";
  char ImagePath[kImagePathMax + 1] = "";
  char WorkingPath[kWorkingPathMax + 1] = "";
  char CommandPath[kCommandPathMax + 1] = "\\";
  char CurrentPath[kCurrentPathMax + 1] = "";
  int16_t PrinterPort = 0;  // 0 LPT1, 1 LPT2
  char ConfigName[kConfigNameMax + 1] = "halvoran.cfg";
  // The camera's GStreamer source (CAMERA, --camera); empty: no camera.
  char CameraSource[kCameraSourceMax + 1] = "";

  // Default answer of the input image prompt.
  char InputName[kInputNameMax + 1] = "*.im";

  // Contrast stretch range (chosen in the histogram or by a macro).
  int16_t RangeLow = 0;
  int16_t RangeHigh = 255;

  // Macro file chosen with F9.
  char MacroName[kMacroNameMax + 1] = "";
  int16_t MacroChosen = 0;
};

extern AppState App;

// Copies text into a fixed setting field, cutting it to the field's size.
void set_text(char* field, int capacity, const char* text);
template <int N>
inline void set_text(char (&field)[N], const char* text) { set_text(field, N - 1, text); }

// The host's own options, given before the program's command line
// (`--config FILE`, `--record FILE`, `--each MACRO.scr` with `--out`,
// `--files` and `--replace`, `--camera SOURCE`). Set by the front-end
// before the program starts and kept for the whole run: the reset of the
// program-wide state at start-up leaves them alone.
#pragma once
#include <string>

struct HostOptions {
  std::string config_file;   // read at start-up instead of halvoran.cfg in the current folder
  std::string record_file;   // the session is recorded into it as a macro
  // Many images in one process (app/each_image): the macro run over every
  // image of the command line, where each image's standard output goes
  // (a pattern of {} {.} {/} {/.}, or empty for standard output) and the
  // folder that takes the files the macro writes (a pattern, or empty).
  std::string each_macro;
  std::string out_pattern;
  std::string files_pattern;
  bool replace_outputs = false;   // --replace: earlier outputs are replaced, each once its new one is whole
  std::string camera;             // --camera: the camera's source, over the configuration's CAMERA
};

extern HostOptions HostOpts;

// The host's own options, given before the program's command line
// (`--config FILE`, `--record FILE`). Set by the front-end before the
// program starts and kept for the whole run: the reset of the program-wide
// state at start-up leaves them alone.
#pragma once
#include <string>

struct HostOptions {
  std::string config_file;   // read at start-up instead of halvoran.cfg in the current folder
  std::string record_file;   // the session is recorded into it as a macro
};

extern HostOptions HostOpts;

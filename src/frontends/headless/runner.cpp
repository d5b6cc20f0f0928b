// Placeholder until the headless runner lands.
#include "frontends/headless/runner.h"
int headless_run(int, char**) { return 0; }

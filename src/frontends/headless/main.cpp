// halvoran-headless: the program driven by a key script (see runner.h).
#include "app/main_loop.h"
#include "frontends/headless/runner.h"

int main(int argc, char** argv) { return headless_run(argc, argv, halvoran_main); }

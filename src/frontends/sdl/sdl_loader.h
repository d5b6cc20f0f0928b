// Loads the window module (halvoran-sdl.so beside the executable, or in
// ../lib/halvoran where it is installed) the first time a window is
// wanted. Null when it cannot be loaded.
#pragma once
#include "frontends/sdl/sdl_window.h"

const SdlWindowApi* sdl_window_api();
// The module if it is already loaded, without loading it.
const SdlWindowApi* sdl_window_loaded();
// Why the module could not be loaded.
const char* sdl_window_load_error();

// Loads the window module (halvoran-sdl.so beside the executable) the first
// time a window is wanted. Null when it cannot be loaded: the program then
// counts the graphics adapter as missing.
#pragma once
#include "frontends/sdl/sdl_window.h"

const SdlWindowApi* sdl_window_api();
// The module if it is already loaded, without loading it.
const SdlWindowApi* sdl_window_loaded();

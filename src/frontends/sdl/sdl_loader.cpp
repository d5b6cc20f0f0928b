// Loading the window module on first use.
#include "frontends/sdl/sdl_loader.h"

#include <string>

#include "platform/run_time_module.h"

namespace {

// One attempt fills a single shared function table from the module, and callers get its address or
// null.
SdlWindowApi api;
bool loaded = false;
bool tried = false;
std::string load_error;

}  // namespace

const SdlWindowApi* sdl_window_api() {
  if (!tried) {
    // Set before loading, so a failed attempt is final and later calls return null at once.
    tried = true;
    void* module = load_module("halvoran-sdl.so", load_error);
    auto fill = module ? reinterpret_cast<void (*)(SdlWindowApi*)>(module_entry(module, "halvoran_sdl_window_api", load_error))
                       : nullptr;
    if (fill) {
      fill(&api);
      loaded = true;
    }
  }
  return sdl_window_loaded();
}

const SdlWindowApi* sdl_window_loaded() { return loaded ? &api : nullptr; }

// The pointer holds after that attempt, as load_error is not written again.
const char* sdl_window_load_error() { return load_error.c_str(); }

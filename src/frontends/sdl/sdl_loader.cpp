// Loading the window module beside the executable on first use.
#include "frontends/sdl/sdl_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

namespace {

// Filled once and never moved, so the pointer handed out stays good for later calls.
SdlWindowApi api;
bool loaded = false;
bool tried = false;
std::string load_error;

std::string module_path() {
  char exe[4096];
  // readlink adds no terminator; the path's length comes from n alone.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "halvoran-sdl.so";
  std::string path(exe, static_cast<std::size_t>(n));
  // Keeps the slash: "/opt/bin/prog" gives "/opt/bin/". Without a slash, npos + 1 wraps to 0 and
  // the folder part is empty.
  return path.substr(0, path.find_last_of('/') + 1) + "halvoran-sdl.so";
}

}  // namespace

const SdlWindowApi* sdl_window_api() {
  if (!tried) {
    // Set before the attempt, so a failure is remembered and not retried.
    tried = true;
    std::string path = module_path();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto fill = module ? reinterpret_cast<void (*)(SdlWindowApi*)>(dlsym(module, "halvoran_sdl_window_api")) : nullptr;
    if (fill) {
      fill(&api);
      loaded = true;
    } else {
      // Covers both a failed dlopen and a missing entry symbol.
      const char* why = dlerror();
      load_error = "cannot load " + path + (why ? std::string(": ") + why : std::string());
    }
  }
  return sdl_window_loaded();
}

const SdlWindowApi* sdl_window_loaded() { return loaded ? &api : nullptr; }

const char* sdl_window_load_error() { return load_error.c_str(); }

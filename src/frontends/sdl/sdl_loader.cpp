// Loading the window module on first use.
#include "frontends/sdl/sdl_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/host.h"

namespace {

SdlWindowApi api;
bool loaded = false;
bool tried = false;
std::string load_error;

// Beside the executable in the build; in lib/halvoran beside bin/ where it is installed.
std::string module_path() {
  const std::string& bin = host_program_folder();
  if (bin.empty()) return "halvoran-sdl.so";
  const std::string beside = bin + "/halvoran-sdl.so";
  if (::access(beside.c_str(), F_OK) == 0) return beside;
  return bin.substr(0, bin.find_last_of('/') + 1) + "lib/halvoran/halvoran-sdl.so";
}

}  // namespace

const SdlWindowApi* sdl_window_api() {
  if (!tried) {
    tried = true;
    std::string path = module_path();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto fill = module ? reinterpret_cast<void (*)(SdlWindowApi*)>(dlsym(module, "halvoran_sdl_window_api")) : nullptr;
    if (fill) {
      fill(&api);
      loaded = true;
    } else {
      const char* why = dlerror();
      load_error = "cannot load " + path + (why ? std::string(": ") + why : std::string());
    }
  }
  return sdl_window_loaded();
}

const SdlWindowApi* sdl_window_loaded() { return loaded ? &api : nullptr; }

const char* sdl_window_load_error() { return load_error.c_str(); }

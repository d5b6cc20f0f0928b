// Loading the camera module (halvoran-camera.so) on first use: from the
// executable's own folder, or, for an installed program, from the library
// folder beside it (bin/../lib/halvoran). The camera libraries come with the
// module, so a run that uses no camera never loads them.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/camera_module.h"

namespace {

const char kModuleFile[] = "halvoran-camera.so";

std::string exe_folder() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string path(exe, static_cast<std::size_t>(n));
  return path.substr(0, path.find_last_of('/') + 1);
}

}  // namespace

const CameraModule* camera_module(const char** why) {
  static CameraModule api;
  static bool tried = false, loaded = false;
  static std::string error;
  if (!tried) {
    tried = true;
    std::string folder = exe_folder();
    void* handle = nullptr;
    for (const std::string& path : {folder + kModuleFile, folder + "../lib/halvoran/" + kModuleFile}) {
      handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle) break;
      const char* e = dlerror();
      if (error.empty()) error = "cannot load " + path + (e ? std::string(": ") + e : std::string());
    }
    auto fill = handle ? reinterpret_cast<void (*)(CameraModule*)>(dlsym(handle, HALVORAN_CAMERA_ENTRY)) : nullptr;
    if (fill) {
      fill(&api);
      loaded = true;
    }
  }
  if (why) *why = error.c_str();
  return loaded ? &api : nullptr;
}

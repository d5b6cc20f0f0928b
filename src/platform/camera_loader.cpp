// Loading the camera module (halvoran-camera.so) on first use, where the
// other modules are found (run_time_module.h). The camera libraries come
// with the module, so a run that uses no camera never loads them.
#include <string>

#include "platform/camera_module.h"
#include "platform/run_time_module.h"

const CameraModule* camera_module(const char** why) {
  static CameraModule api;
  static bool tried = false, loaded = false;
  static std::string error;
  if (!tried) {
    tried = true;
    void* handle = load_module("halvoran-camera.so", error);
    auto fill = handle ? reinterpret_cast<void (*)(CameraModule*)>(module_entry(handle, HALVORAN_CAMERA_ENTRY, error))
                       : nullptr;
    if (fill) {
      fill(&api);
      loaded = true;
    }
  }
  if (why) *why = error.c_str();
  return loaded ? &api : nullptr;
}

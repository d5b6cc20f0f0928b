// The one camera stream of the run over whichever module is linked or loaded.
#include "platform/camera.h"

namespace {

// Kept once found, also across camera_stop; while it is null, each camera_start asks camera_module
// again.
const CameraModule* module = nullptr;
CameraStream* stream = nullptr;

}  // namespace

bool camera_start(const char* source, CameraFault& fault) {
  // The old stream is closed before the new one opens, so a start that fails leaves no stream open
  // at all.
  camera_stop();
  const char* why = nullptr;
  if (!module) module = camera_module(&why);
  if (!module) {
    fault = CameraFault::NoModule;
    return false;
  }
  fault = CameraFault::None;
  stream = module->open(source, &fault);
  // A null stream without a stated fault still reaches the caller as a fault.
  if (!stream && fault == CameraFault::None) fault = CameraFault::NoPicture;
  return stream != nullptr;
}

int camera_next(int timeout_ms, CameraPicture& picture, CameraFault& fault) {
  if (!stream) {
    fault = CameraFault::Stopped;
    return -1;
  }
  return module->next(stream, timeout_ms, &picture, &fault);
}

void camera_stop() {
  // A stream only ever comes from module->open, so module is set whenever stream is. Clearing
  // stream makes a second stop harmless and camera_next answer Stopped.
  if (stream) module->close(stream);
  stream = nullptr;
}

const char* camera_fault_text(CameraFault fault) {
  switch (fault) {
    case CameraFault::NoModule: return "Camera Module Cannot Be Loaded";
    case CameraFault::BadSource: return "Camera Source Not Understood";
    case CameraFault::NoDevice: return "No Such Camera Device";
    case CameraFault::InUse: return "Camera In Use By Another Program";
    case CameraFault::Permission: return "Camera Permission Refused";
    case CameraFault::Stopped: return "Camera Stream Stopped";
    // None shares this text, so the result is never null.
    case CameraFault::NoPicture:
    case CameraFault::None: break;
  }
  return "Camera Gave No Picture";
}

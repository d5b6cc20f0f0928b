// The page's camera as the program's camera module: the browser's camera,
// switched on from the page's bar (page/camera.js), its pictures taken as
// the page's video shows them. The source description is not used: the
// page has one camera, the one the browser gave it.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "frontends/web/web_camera.h"
#include "platform/camera_module.h"

namespace {

// 1 when the page's camera is on.
EM_JS(int, page_camera_on, (), { return Halvoran.camera && Halvoran.camera.on() ? 1 : 0; });
// Waits up to timeout_ms for a picture newer than the last one taken: 1 with
// its size in *width and *height, 0 none in time, -1 the camera has stopped.
EM_ASYNC_JS(int, page_camera_wait, (int timeout_ms, int* width, int* height), {
  const r = await Halvoran.camera.next(timeout_ms);
  if (r > 0) {
    setValue(width, Halvoran.camera.width, 'i32');
    setValue(height, Halvoran.camera.height, 'i32');
  }
  return r;
});
// The picture waited for, as RGBA bytes.
EM_JS(void, page_camera_copy, (uint8_t* rgba, int bytes), {
  HEAPU8.set(Halvoran.camera.rgba.subarray(0, bytes), rgba);
});

}  // namespace

struct CameraStream {
  std::vector<uint8_t> rgba;
};

namespace {

CameraStream* open_camera(const char*, CameraFault* fault) {
  if (!page_camera_on()) {
    *fault = CameraFault::NoDevice;
    return nullptr;
  }
  return new CameraStream;
}

int next_picture(CameraStream* s, int timeout_ms, CameraPicture* picture, CameraFault* fault) {
  int width = 0, height = 0;
  int got = page_camera_wait(timeout_ms, &width, &height);
  if (got < 0) *fault = CameraFault::Stopped;
  if (got <= 0) return got;
  s->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  page_camera_copy(s->rgba.data(), static_cast<int>(s->rgba.size()));
  *picture = CameraPicture{width, height, width * 4, 4, s->rgba.data()};
  return 1;
}

void close_camera(CameraStream* s) { delete s; }

const CameraModule kModule{open_camera, next_picture, close_camera};

}  // namespace

const CameraModule* camera_module(const char** why) {
  if (why) *why = "";
  return &kModule;
}

// The page's camera, when it is on, stands for a configured one.
const char* web_camera_source() { return page_camera_on() ? "browser" : nullptr; }

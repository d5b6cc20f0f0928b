// What a camera module gives: plain functions over an opaque stream, so
// that the module (GStreamer for the programs, the browser's camera for
// the page) can be loaded when a camera is first used and not before.
// The module writes nothing but what these calls hand back.
#pragma once
#include <cstdint>

// Why a camera could not give pictures, in the words the user sees
// (camera.h turns each into its message).
enum class CameraFault : int {
  None = 0,
  NoModule,     // the camera module cannot be loaded
  BadSource,    // the source description names no usable source
  NoDevice,     // no such device
  InUse,        // another program holds the camera
  Permission,   // the device or the user refused access
  Stopped,      // the stream ended or broke while pictures were taken
  NoPicture,    // the source started but gave no picture in time
};

// One colour picture: width x height pixels of `channels` bytes (3 RGB, or
// 4 RGBA), rows `stride` bytes apart, owned by the stream and valid until
// its next call. The system makes it grey as it makes a picture file grey.
struct CameraPicture {
  int width = 0;
  int height = 0;
  int stride = 0;
  int channels = 3;
  const uint8_t* pixels = nullptr;
};

struct CameraStream;

struct CameraModule {
  // Starts the source and waits for its first picture; null with the fault.
  CameraStream* (*open)(const char* source, CameraFault* fault);
  // Waits up to timeout_ms for a picture newer than the last one taken:
  // 1 with the picture, 0 when none came in time, -1 with the fault when
  // the stream has ended or broken.
  int (*next)(CameraStream* stream, int timeout_ms, CameraPicture* picture, CameraFault* fault);
  void (*close)(CameraStream* stream);
};

// The name of the function a loadable module exports to fill its table.
#define HALVORAN_CAMERA_ENTRY "halvoran_camera_module"

// The module, loaded on first use; null when it cannot be (the reason in
// why). The native programs load it beside the executable; the page links
// its own.
const CameraModule* camera_module(const char** why);

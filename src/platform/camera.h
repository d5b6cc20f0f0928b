// The camera as the system uses it: one stream at a time, opened from its
// source description, its pictures taken one by one, each fault told in
// one message. The module behind it is camera_module.h's.
#pragma once
#include "platform/camera_module.h"

// Opens the stream: false with the fault.
bool camera_start(const char* source, CameraFault& fault);
// The next picture, as CameraModule::next; -1 also when no stream is open.
int camera_next(int timeout_ms, CameraPicture& picture, CameraFault& fault);
void camera_stop();
// The message of a fault.
const char* camera_fault_text(CameraFault fault);

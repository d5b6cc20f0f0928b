// A GStreamer error as the fault the user is told of: the error's domain
// and code where they say enough, and the system error in its details
// where a device could not be opened (v4l2src and filesrc report EACCES,
// EBUSY and ENOENT only there).
#pragma once
#include <gst/gst.h>

#include "platform/camera_module.h"

// `started`: pictures had come already, so any error is the stream stopping.
CameraFault gst_fault(const GError* error, const char* debug, bool started);

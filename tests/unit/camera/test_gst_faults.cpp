// GStreamer errors as the camera faults the user is told of: by domain and
// code, and by the system error in the details where a device could not
// be opened (the faults no test machine can make happen: a camera in use,
// a device the user may not open).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "frontends/camera/gst_faults.h"

namespace {

struct FaultCase {
  const char* name;
  GQuark (*domain)();
  int code;
  int system_error;   // 0: none in the details
  CameraFault fault;
};

GQuark resource() { return GST_RESOURCE_ERROR; }
GQuark parse() { return GST_PARSE_ERROR; }
GQuark core() { return GST_CORE_ERROR; }
GQuark stream() { return GST_STREAM_ERROR; }

const FaultCase kCases[] = {
    {"NotFound", resource, GST_RESOURCE_ERROR_NOT_FOUND, 0, CameraFault::NoDevice},
    {"Busy", resource, GST_RESOURCE_ERROR_BUSY, 0, CameraFault::InUse},
    {"NotAuthorized", resource, GST_RESOURCE_ERROR_NOT_AUTHORIZED, 0, CameraFault::Permission},
    {"OpenRefused", resource, GST_RESOURCE_ERROR_OPEN_READ_WRITE, EACCES, CameraFault::Permission},
    {"OpenBusy", resource, GST_RESOURCE_ERROR_OPEN_READ_WRITE, EBUSY, CameraFault::InUse},
    {"OpenMissing", resource, GST_RESOURCE_ERROR_OPEN_READ, ENOENT, CameraFault::NoDevice},
    {"OpenOther", resource, GST_RESOURCE_ERROR_OPEN_READ, EIO, CameraFault::NoPicture},
    {"NoSuchElement", parse, GST_PARSE_ERROR_NO_SUCH_ELEMENT, 0, CameraFault::BadSource},
    {"MissingPlugin", core, GST_CORE_ERROR_MISSING_PLUGIN, 0, CameraFault::BadSource},
    {"NotNegotiated", stream, GST_STREAM_ERROR_FAILED, 0, CameraFault::NoPicture},
};

class GstFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GstFault, BeforeThePicturesTheErrorSaysWhich) {
  const FaultCase& c = GetParam();
  GError* error = g_error_new_literal(c.domain(), c.code, "message");
  std::string debug = c.system_error ? std::string("system error: ") + std::strerror(c.system_error) : "";
  EXPECT_EQ(gst_fault(error, c.system_error ? debug.c_str() : nullptr, false), c.fault);
  // Once pictures have come, any error is the stream stopping.
  EXPECT_EQ(gst_fault(error, nullptr, true), CameraFault::Stopped);
  g_error_free(error);
}

INSTANTIATE_TEST_SUITE_P(Camera, GstFault, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

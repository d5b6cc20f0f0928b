/*
 * Sorts an error by stream state, then domain, then code; only failed opens go on to a text search
 * of the details, and what stays unrecognised becomes NoPicture.
 */
#include "frontends/camera/gst_faults.h"

#include <cerrno>
#include <cstring>

namespace {

// Compares with strerror's wording, so both texts must be in the same language; null details match
// nothing.
bool says(const char* debug, int errno_value) { return debug && std::strstr(debug, std::strerror(errno_value)); }

CameraFault open_fault(const char* debug) {
  if (says(debug, EACCES) || says(debug, EPERM)) return CameraFault::Permission;
  if (says(debug, EBUSY)) return CameraFault::InUse;
  if (says(debug, ENOENT) || says(debug, ENODEV) || says(debug, ENXIO)) return CameraFault::NoDevice;
  return CameraFault::NoPicture;
}

}  // namespace

CameraFault gst_fault(const GError* error, const char* debug, bool started) {
  if (started) return CameraFault::Stopped;
  // Reached when build gets neither a pipeline nor an error.
  if (!error) return CameraFault::NoPicture;
  if (error->domain == GST_PARSE_ERROR) return CameraFault::BadSource;
  if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN) return CameraFault::BadSource;
  // Codes are numbered per domain, so the switch below is meaningful only for resource errors.
  if (error->domain != GST_RESOURCE_ERROR) return CameraFault::NoPicture;
  switch (error->code) {
    case GST_RESOURCE_ERROR_NOT_FOUND: return CameraFault::NoDevice;
    case GST_RESOURCE_ERROR_BUSY: return CameraFault::InUse;
    case GST_RESOURCE_ERROR_NOT_AUTHORIZED: return CameraFault::Permission;
    case GST_RESOURCE_ERROR_OPEN_READ:
    case GST_RESOURCE_ERROR_OPEN_WRITE:
    case GST_RESOURCE_ERROR_OPEN_READ_WRITE: return open_fault(debug);
    default: return CameraFault::NoPicture;
  }
}

// The programs' camera module: the user's GStreamer source description,
// parsed as it stands, followed by a fixed tail of our own that makes RGB
// pictures with square pixels for the program to take from an appsink (the
// program makes them grey with the same weights as a picture file: a grey
// format here would keep a camera's limited-range luma, white as 235).
// No shell is involved and nothing but the source is taken from the user.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <initializer_list>
#include <string>

#include "frontends/camera/gst_faults.h"
#include "platform/camera_module.h"

struct CameraStream {
  GstElement* pipeline = nullptr;
  GstAppSink* sink = nullptr;
  GstSample* held = nullptr;       // the picture last handed out
  GstMapInfo map{};
  bool mapped = false;
  GstSample* first = nullptr;      // taken while opening, handed out first
  bool started = false;            // a picture has come
};

namespace {

constexpr GstClockTime kFirstPictureWait = 5 * GST_SECOND;
constexpr GstClockTime kPollStep = 20 * GST_MSECOND;
const char kEndName[] = "halvoran_source_end";
const char kTailCaps[] = "video/x-raw,format=RGB,pixel-aspect-ratio=1/1";

void release(CameraStream* s) {
  if (s->mapped) gst_buffer_unmap(gst_sample_get_buffer(s->held), &s->map);
  s->mapped = false;
  if (s->held) gst_sample_unref(s->held);
  s->held = nullptr;
}

// The first error or end of stream waiting on the bus, as a fault; None
// when there is none.
CameraFault bus_fault(CameraStream* s) {
  GstBus* bus = gst_element_get_bus(s->pipeline);
  GstMessage* m = gst_bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
  gst_object_unref(bus);
  if (!m) return CameraFault::None;
  CameraFault fault = s->started ? CameraFault::Stopped : CameraFault::NoPicture;
  if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(m, &error, &debug);
    fault = gst_fault(error, debug, s->started);
    g_error_free(error);
    g_free(debug);
  }
  gst_message_unref(m);
  return fault;
}

// The pipeline: the parsed source, then videoconvert ! videoscale ! RGB
// caps ! appsink. Null with the fault.
GstElement* build(const char* source, GstAppSink** sink, CameraFault* fault) {
  // The source ends at an element of ours, so that a description ending in
  // caps or in pads that come later (decodebin) is linked by the parser.
  std::string description = std::string(source) + " ! identity name=" + kEndName;
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch_full(description.c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &error);
  if (error || !pipeline || !GST_IS_PIPELINE(pipeline)) {
    *fault = gst_fault(error, nullptr, false);
    if (error) g_error_free(error);
    if (pipeline) gst_object_unref(pipeline);
    return nullptr;
  }
  GstElement* end = gst_bin_get_by_name(GST_BIN(pipeline), kEndName);
  GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
  GstElement* scale = gst_element_factory_make("videoscale", nullptr);
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  GstElement* appsink = gst_element_factory_make("appsink", nullptr);
  bool made = end && convert && scale && filter && appsink;
  if (made) {
    GstCaps* caps = gst_caps_from_string(kTailCaps);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    // One picture waits at most: a slow reader gets the newest, never a queue.
    g_object_set(appsink, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, "enable-last-sample", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), convert, scale, filter, appsink, nullptr);
  } else {
    for (GstElement* e : {convert, scale, filter, appsink})
      if (e) gst_object_unref(e);
  }
  bool linked = made && gst_element_link_many(end, convert, scale, filter, appsink, nullptr);
  if (end) gst_object_unref(end);
  if (!linked) {
    gst_object_unref(pipeline);
    *fault = CameraFault::BadSource;
    return nullptr;
  }
  *sink = GST_APP_SINK(appsink);
  return pipeline;
}

void camera_close(CameraStream* s) {
  if (!s) return;
  release(s);
  if (s->first) gst_sample_unref(s->first);
  gst_element_set_state(s->pipeline, GST_STATE_NULL);
  gst_object_unref(s->pipeline);
  delete s;
}

CameraStream* camera_open(const char* source, CameraFault* fault) {
  *fault = CameraFault::None;
  static bool initialised = gst_init_check(nullptr, nullptr, nullptr);
  if (!initialised) {
    *fault = CameraFault::NoModule;
    return nullptr;
  }
  auto* s = new CameraStream;
  s->pipeline = build(source, &s->sink, fault);
  if (!s->pipeline) {
    delete s;
    return nullptr;
  }
  gst_element_set_state(s->pipeline, GST_STATE_PLAYING);
  // A picture already queued is taken before an end or error behind it.
  for (GstClockTime waited = 0; waited < kFirstPictureWait; waited += kPollStep) {
    if ((s->first = gst_app_sink_try_pull_sample(s->sink, kPollStep))) break;
    if ((*fault = bus_fault(s)) != CameraFault::None) break;
    if (gst_app_sink_is_eos(s->sink)) {
      *fault = CameraFault::NoPicture;
      break;
    }
  }
  if (!s->first) {
    if (*fault == CameraFault::None) *fault = CameraFault::NoPicture;
    camera_close(s);
    return nullptr;
  }
  s->started = true;
  return s;
}

int camera_next(CameraStream* s, int timeout_ms, CameraPicture* picture, CameraFault* fault) {
  release(s);
  GstSample* sample = s->first;
  s->first = nullptr;
  if (!sample) sample = gst_app_sink_try_pull_sample(s->sink, static_cast<GstClockTime>(timeout_ms) * GST_MSECOND);
  if (!sample) {
    *fault = bus_fault(s);
    if (*fault == CameraFault::None && gst_app_sink_is_eos(s->sink)) *fault = CameraFault::Stopped;
    return *fault == CameraFault::None ? 0 : -1;
  }
  s->held = sample;
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
      !gst_buffer_map(buffer, &s->map, GST_MAP_READ)) {
    *fault = CameraFault::Stopped;
    return -1;
  }
  s->mapped = true;
  int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
  int width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
  if (width <= 0 || height <= 0 ||
      s->map.size < static_cast<gsize>(stride) * static_cast<gsize>(height - 1) + 3u * static_cast<gsize>(width)) {
    *fault = CameraFault::Stopped;
    return -1;
  }
  *picture = CameraPicture{width, height, stride, 3, s->map.data};
  return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void halvoran_camera_module(CameraModule* api) {
  *api = CameraModule{camera_open, camera_next, camera_close};
}

// The picture module's one exported function: its entries by name, for
// platform/codec_module.h. Each is wrapped so that a shortage of memory
// inside the module comes back as a reason, never as an exception thrown
// across the module's edge.
#include <cstring>
#include <new>
#include <tuple>

#include "images/pictures/decode.h"
#include "images/pictures/encode.h"
#include "platform/png_codec.h"

namespace {

// Every entry returns whether it succeeded and takes the reason last.
template <auto entry, typename... Args>
bool guarded(Args... args) {
  try {
    return entry(args...);
  } catch (const std::bad_alloc&) {
    std::get<sizeof...(Args) - 1>(std::tie(args...)) = kNoMemoryReason;
    return false;
  }
}

struct Entry {
  const char* name;
  void* entry;
};

template <typename F>
void* as_entry(F f) {
  return reinterpret_cast<void*>(f);
}

const Entry kEntries[] = {
    {"decode_png", as_entry<PictureDecoder>(guarded<decode_png>)},
    {"decode_jpeg", as_entry<PictureDecoder>(guarded<decode_jpeg>)},
    {"decode_tiff", as_entry<PictureDecoder>(guarded<decode_tiff>)},
    {"decode_stb", as_entry<PictureDecoder>(guarded<decode_stb>)},
    {"encode_jpeg", as_entry<JpegEncoder>(guarded<encode_jpeg>)},
    {"encode_tiff", as_entry<TiffEncoder>(guarded<encode_tiff>)},
    {"png_encode", as_entry<PngEncode>(guarded<png_encode>)},
    {"png_decode_rgb", as_entry<PngDecodeRgb>(guarded<png_decode_rgb>)},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* halvoran_codec_entry(const char* name) {
  for (const Entry& e : kEntries)
    if (std::strcmp(e.name, name) == 0) return e.entry;
  return nullptr;
}

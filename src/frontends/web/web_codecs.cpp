// The page's answer to the picture module's entries: it has no module to
// load, so it gives its own decoders by name (web_decode.cpp, stb_image for
// BMP and GIF). It writes PNG files itself (web_png.cpp); the formats the
// module would write are not there.
#include <cstring>

#include "images/pictures/decode.h"
#include "platform/codec_module.h"

namespace {

struct Entry {
  const char* name;
  PictureDecoder decoder;
};

const Entry kEntries[] = {
    {"decode_png", decode_png},
    {"decode_jpeg", decode_jpeg},
    {"decode_tiff", decode_tiff},
    {"decode_stb", decode_stb},
};

}  // namespace

void* codec_entry(const char* name, std::string& error) {
  for (const Entry& e : kEntries)
    if (std::strcmp(e.name, name) == 0) return reinterpret_cast<void*>(e.decoder);
  error = "the page writes .im and PNG files only";
  return nullptr;
}

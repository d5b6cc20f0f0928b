// The page has no picture module to load: it opens pictures itself and
// writes PNG files through web_png.cpp, so the formats the module would
// write are not there.
#include "platform/codec_module.h"

void* codec_entry(const char*, std::string& error) {
  error = "the page writes .im and PNG files only";
  return nullptr;
}

// PNG files in the page: the page encodes them (printed pages, images
// saved under a .png name), so the page needs no PNG library of its own.
// Only writing RGB and grey is needed here; the rest of png_file.h serves
// the native tools.
#include <string>

#include "frontends/web/web_page.h"
#include "platform/png_file.h"

bool png_write_rgb(const std::string& path, const uint8_t* rgb, int width, int height) {
  return page_write_png(path.c_str(), rgb, 3, width, height);
}

bool png_write_grey(const std::string& path, const uint8_t* grey, int width, int height) {
  return page_write_png(path.c_str(), grey, 1, width, height);
}

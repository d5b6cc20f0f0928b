// The picture decoders of the page. PNG and JPEG go to the browser's own
// decoders, which give the same pixels as the desktop's libraries and add
// nothing to the download; BMP and GIF are stb_image's, as on the desktop
// (decode_stb.cpp, stb built here with those two formats only); TIFF is not
// read in the page.
#include <cstdlib>
#include <memory>

#include "frontends/web/web_page.h"
#include "frontends/web/web_picture.h"
#include "images/pictures/decode.h"

namespace {

bool browser_decode(const uint8_t* data, std::size_t size, const char* kind, GreyImage& out, std::string& error) {
  out = GreyImage{};
  int width = 0, height = 0;
  char why[160] = "";
  std::unique_ptr<uint8_t, void (*)(void*)> rgba(
      page_decode_picture(data, static_cast<int>(size), &width, &height, why, sizeof why), std::free);
  if (!rgba) {
    error = *why ? why : std::string("not a readable ") + kind + " picture";
    return false;
  }
  if (width < 1 || height < 1 || !size_allowed(width, height)) {
    error = "image too large";
    return false;
  }
  grey_of_rgba(rgba.get(), width, height, out);
  return true;
}

}  // namespace

bool decode_png(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error) {
  return browser_decode(data, size, "PNG", out, error);
}

bool decode_jpeg(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error) {
  return browser_decode(data, size, "JPEG", out, error);
}

bool decode_tiff(const uint8_t*, std::size_t, GreyImage& out, std::string& error) {
  out = GreyImage{};
  error = "TIFF pictures are not read in the page";
  return false;
}

/*
 * Converts between browser pixels, .im files and grey planes. Import checks the size, turns RGBA
 * into grey, fits that to a plane and writes the encoded bytes; reading gathers a whole file
 * before decoding it. Failures come back as false with a reason.
 */
#include "frontends/web/web_picture.h"

#include <cstdio>
#include <vector>

#include "images/pictures/decode.h"
#include "images/pictures/im_codec.h"

void grey_of_rgba(const uint8_t* rgba, int width, int height, GreyImage& out) {
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  // Transparency is laid over black, as the converter's PNG reader does.
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    const uint8_t* p = rgba + i * 4;
    // Alpha scales the grey: 255 keeps it, 128 leaves about half, 0 gives black.
    out.pixels[i] = luma(p[0], p[1], p[2]) * (static_cast<float>(p[3]) / 255.0f);
  }
}

bool web_picture_to_im(const uint8_t* rgba, int width, int height, FitMode mode, const std::string& path,
                       std::string& error) {
  if (width < 1 || height < 1 || !size_allowed(width, height)) {
    error = "image too large";
    return false;
  }
  GreyImage image;
  grey_of_rgba(rgba, width, height, image);
  uint8_t plane[kImPixels];
  fit_to_plane(image, mode, plane);
  std::vector<uint8_t> file = im_encode(plane);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // Buffered bytes may reach the disk only at the close, so a failure here also counts as a failed
  // write.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) error = "cannot write " + path;
  return ok;
}

bool web_im_to_plane(const std::string& path, uint8_t* plane, std::string& error) {
  // The C library's streams: a C++ stream would bring the locales along.
  std::vector<uint8_t> file;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  bool ok = f != nullptr;
  // A short chunk ends the loop: 10000 bytes come as 4096, 4096 and 1808.
  for (uint8_t chunk[4096]; ok;) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
    file.insert(file.end(), chunk, chunk + n);
    if (n < sizeof chunk) break;
  }
  // A short read can mean the end or an error, and the stream must be asked before it is closed.
  if (f && std::ferror(f)) ok = false;
  if (f) std::fclose(f);
  if (!ok) {
    error = "cannot read " + path;
    return false;
  }
  return im_decode(file, plane, error);
}

#include "frontends/sdl/sdl_shot.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/png_file.h"
#include "platform/video.h"

namespace {

constexpr int kMaxShots = 9999;

std::string numbered(int n, const char* tail) {
  char name[64];
  std::snprintf(name, sizeof name, "halvoran-%04d%s.png", n, tail);
  return name;
}

}  // namespace

std::string sdl_shot_save(const uint8_t* rgb, PictureShape shape) {
  Picture big = picture_whole(shape);
  char size[32];
  std::snprintf(size, sizeof size, "-%dx%d", big.w, big.h);
  std::error_code ec;
  for (int n = 1; n <= kMaxShots; ++n) {
    std::string raw = numbered(n, ""), large = numbered(n, size);
    if (std::filesystem::exists(raw, ec) || std::filesystem::exists(large, ec)) continue;
    // A pixel 1.2 times as tall as wide: 6 pixels per unit across, 5 down.
    // Neither file replaces one that another program made meanwhile, and
    // the pair is whole or not there.
    bool tall = shape == PictureShape::FourThree;
    if (!png_write_rgb_aspect(raw, rgb, kScreenWidth, kScreenHeight, tall ? 6 : 1, tall ? 5 : 1, false)) return "";
    std::vector<uint8_t> pixels;
    picture_draw(rgb, big, pixels);
    if (!png_write_rgb_aspect(large, pixels.data(), big.w, big.h, 0, 0, false)) {
      std::filesystem::remove(raw, ec);
      return "";
    }
    return raw;
  }
  return "";
}

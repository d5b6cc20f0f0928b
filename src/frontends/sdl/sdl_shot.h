// The screenshot key: the screen as the raw 320 x 200 PNG, whose pHYs chunk
// gives the pixel's shape, and a copy enlarged with whole pixels in that
// shape, saved in the current folder as halvoran-NNNN.png and
// halvoran-NNNN-WxH.png with the first number for which neither exists.
#pragma once
#include <cstdint>
#include <string>

#include "frontends/sdl/sdl_picture.h"

// rgb: the 320 x 200 screen. The raw file's name, empty when nothing could
// be written.
std::string sdl_shot_save(const uint8_t* rgb, PictureShape shape);

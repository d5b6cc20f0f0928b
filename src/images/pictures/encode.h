// A grey plane written as a picture: the formats a save name may ask for
// by its ending, 8-bit grey. PNG, JPEG and TIFF are made by the picture
// module's libraries (platform/codec_module.h), BMP and PGM here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class PictureKind { Im, Png, Jpeg, Tiff, Bmp, Pgm };

// By the name's ending in any case: .png, .jpg or .jpeg, .tif or .tiff,
// .bmp, .pgm; any other name is a .im.
PictureKind picture_kind_of(const char* name);

// The quality JPEG files are written at (libjpeg's scale of 1 to 100).
constexpr int kJpegQuality = 90;

// The whole file for width x height grey bytes in that kind (not Im);
// false with a reason.
bool encode_grey(PictureKind kind, const uint8_t* grey, int width, int height, std::vector<uint8_t>& bytes,
                 std::string& error);

// The module's encoders.
bool encode_jpeg(const uint8_t* grey, int width, int height, int quality, std::vector<uint8_t>& out, std::string& error);
bool encode_tiff(const uint8_t* grey, int width, int height, std::vector<uint8_t>& out, std::string& error);
using JpegEncoder = decltype(&encode_jpeg);
using TiffEncoder = decltype(&encode_tiff);

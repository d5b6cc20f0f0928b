// libpng's part of png_file.h, built into the picture module
// (codec_module.h): PNG files made and read in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Rows of width * channels bytes (1 grey, 3 RGB) as 8-bit PNG bytes;
// phys_x : phys_y pixels per unit across and down (0 : 0 writes no pHYs).
// False with a reason.
bool png_encode(const uint8_t* pixels, int width, int height, int channels, int phys_x, int phys_y,
                std::vector<uint8_t>& out, std::string& error);
using PngEncode = decltype(&png_encode);

// Any PNG as 8-bit RGB rows; false with what is wrong ("is not a PNG
// file", "is a damaged PNG file", ...), for the caller to put after the name.
bool png_decode_rgb(const uint8_t* data, std::size_t size, std::vector<uint8_t>& rgb, int& width, int& height,
                    std::string& error);
using PngDecodeRgb = decltype(&png_decode_rgb);

// Decoders for the pictures the workbench loads and halvoran-im imports: PNG
// (libpng), PGM/PPM (P2, P3, P5, P6, 8 and 16 bit, read here), JPEG
// (libjpeg), TIFF (libtiff) and BMP and GIF (stb_image), all from bytes in
// memory. Every decoder gives grey values 0..255 as floats, colour turned to
// grey with the luma weights 0.299, 0.587, 0.114. The web build has none of
// the libraries: there only PGM/PPM is read here, the page opening the
// other formats itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "images/pictures/picture_fit.h"

// Bytes in memory as the libraries' read callbacks walk them, with room for
// the library's own fault message.
struct ByteSource {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos;
  char message[160];
};

// Picks the decoder from the first bytes; false with a reason on failure.
bool decode_image(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);

bool decode_pnm(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);
bool decode_png(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);
bool decode_jpeg(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);
bool decode_tiff(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);
bool decode_stb(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);   // BMP, GIF

// Decoders for the pictures the workbench loads and halvoran-im imports: PNG
// (libpng), PGM/PPM (P2, P3, P5, P6, 8 and 16 bit, read here), JPEG
// (libjpeg), TIFF (libtiff) and BMP and GIF (stb_image), all from bytes in
// memory. Every decoder gives grey values 0..255 as floats, colour turned to
// grey with the luma weights 0.299, 0.587, 0.114. The library decoders live
// in the picture module (platform/codec_module.h), which decode_image loads
// for the first picture that needs one; the web build links in the ones it
// has (PGM/PPM is read here in every build).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The reasons every decoder gives alike, so that a caller can tell them
// from a file that is simply not a picture.
constexpr char kNoMemoryReason[] = "not enough memory";
constexpr char kTooLargePrefix[] = "too large: ";

// A library's fault message as the reason, a shortage of memory (however
// the library words it) given as kNoMemoryReason.
inline const char* library_reason(const char* message) {
  return std::strstr(message, "memory") || std::strstr(message, "Memory") ? kNoMemoryReason : message;
}

// The bound every decoder checks before it decodes (picture_fit.h's limits).
inline bool size_allowed(long width, long height) {
  return width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}
// The same, false with "too large: W x H".
inline bool size_allowed(long width, long height, std::string& error) {
  if (size_allowed(width, height)) return true;
  error = kTooLargePrefix + std::to_string(width) + " x " + std::to_string(height);
  return false;
}

// Picks the decoder from the first bytes; false with a reason on failure.
bool decode_image(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);

using PictureDecoder = bool (*)(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);

bool decode_pnm(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);
bool decode_png(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);
bool decode_jpeg(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);
bool decode_tiff(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);
bool decode_stb(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error);   // BMP, GIF

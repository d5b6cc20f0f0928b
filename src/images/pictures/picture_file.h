// A picture file made into a 128 x 128 grey plane: the one way both the
// workbench's Load Image and halvoran-im import take a PNG, JPEG, TIFF, BMP,
// GIF or PGM/PPM file, so the two give the same pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "images/pictures/encode.h"
#include "images/pictures/picture_fit.h"

// Larger files are refused unread: a picture the decoders accept is far
// smaller, and a device or an endless file must not fill the memory.
constexpr std::size_t kMaxPictureFileBytes = 64u << 20;

// A whole file through the DOS streams; false with a reason.
bool read_file_bytes(const char* path, std::vector<uint8_t>& bytes, std::string& error);
// The decoded picture fitted to the plane; false with a reason (the plane
// is then untouched). A shortage of memory is such a reason, not a crash.
bool picture_to_plane(const std::vector<uint8_t>& bytes, FitMode mode, uint8_t* plane, std::string& error);
// Bytes written whole beside a DOS name and put in place only when
// complete; replace false fails rather than replace a file of that name.
bool write_file_bytes(const char* path, const std::vector<uint8_t>& bytes, bool replace, std::string& error);
// A 128 x 128 plane as a picture file of that kind (not Im), so written.
bool write_picture(const char* path, PictureKind kind, const uint8_t* plane, std::string& error, bool replace = true);

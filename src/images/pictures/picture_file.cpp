// Reading a picture file whole and fitting it to the plane.
#include "images/pictures/picture_file.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "images/pictures/decode.h"
#include "platform/dos_file.h"

bool read_file_bytes(const char* path, std::vector<uint8_t>& bytes, std::string& error) {
  DosFile* f = dos_fopen(path, "rb");
  if (!f) {
    error = "cannot open the file";
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  std::size_t n;
  error.clear();
  // A file that tells its size is refused or sized before any reading.
  long size = -1;
  if (dos_fseek(f, 0, SEEK_END) == 0) size = dos_ftell(f);
  if (dos_fseek(f, 0, SEEK_SET) != 0) size = -1;
  if (size > static_cast<long>(kMaxPictureFileBytes)) error = "file too large";
  try {
    if (size > 0 && error.empty()) bytes.reserve(static_cast<std::size_t>(size));
    while (error.empty() && (n = dos_fread(chunk, 1, sizeof chunk, f)) > 0) {
      if (bytes.size() + n > kMaxPictureFileBytes) error = "file too large";
      else bytes.insert(bytes.end(), chunk, chunk + n);
    }
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
  }
  if (error.empty() && dos_ferror(f)) error = "read error";
  dos_fclose(f);
  if (!error.empty()) {
    bytes.clear();
    return false;
  }
  return true;
}

bool picture_to_plane(const std::vector<uint8_t>& bytes, FitMode mode, uint8_t* plane, std::string& error) {
  try {
    GreyImage image;
    if (!decode_image(bytes.data(), bytes.size(), image, error)) return false;
    uint8_t fitted[kSide * kSide];
    fit_to_plane(image, mode, fitted);
    std::memcpy(plane, fitted, sizeof fitted);
    return true;
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
    return false;
  }
}

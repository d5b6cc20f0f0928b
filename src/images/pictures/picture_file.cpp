// Reading a picture file whole and fitting it to the plane.
#include "images/pictures/picture_file.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "images/pictures/decode.h"
#include "platform/dos_file.h"
#include "platform/safe_file.h"

// Moves pictures between files and the grey plane. Reading takes two calls, read_file_bytes and
// then picture_to_plane on its bytes; write_picture encodes in memory and passes the result to
// write_file_bytes. Each function returns false with a reason in error, and turns a failed
// allocation into such a reason.
bool read_file_bytes(const char* path, std::vector<uint8_t>& bytes, std::string& error) {
  DosFile* f = dos_fopen(path, "rb");
  if (!f) {
    error = "cannot open the file";
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  std::size_t n;
  // From here on error doubles as the state: the first reason set stops the reading and decides
  // the result.
  error.clear();
  // A file that tells its size is refused or sized before any reading.
  long size = -1;
  if (dos_fseek(f, 0, SEEK_END) == 0) size = dos_ftell(f);
  // A size of -1 means unknown: nothing is reserved and the chunks are counted as they come.
  if (dos_fseek(f, 0, SEEK_SET) != 0) size = -1;
  if (size > static_cast<long>(kMaxPictureFileBytes)) error = "file too large";
  try {
    if (size > 0 && error.empty()) bytes.reserve(static_cast<std::size_t>(size));
    while (error.empty() && (n = dos_fread(chunk, 1, sizeof chunk, f)) > 0) {
      // Checked before each insert, so the limit also holds when the size was unknown or the file
      // grew.
      if (bytes.size() + n > kMaxPictureFileBytes) error = "file too large";
      else bytes.insert(bytes.end(), chunk, chunk + n);
    }
  } catch (const std::bad_alloc&) {
    error = kNoMemoryReason;
  }
  // A read of 0 bytes ends the loop both at the end of the file and on a fault; dos_ferror tells
  // them apart.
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
    // Fitting goes to a local plane, so an allocation that fails midway leaves the caller's plane
    // as it was.
    uint8_t fitted[kSide * kSide];
    fit_to_plane(image, mode, fitted);
    std::memcpy(plane, fitted, sizeof fitted);
    return true;
  } catch (const std::bad_alloc&) {
    error = kNoMemoryReason;
    return false;
  }
}

bool write_file_bytes(const char* path, const std::vector<uint8_t>& bytes, bool replace, std::string& error) {
  SafeFile out;
  bool ok = false;
  try {
    // A short write leaves ok false, which safe_close is then told.
    ok = safe_open(out, path, "wb", replace) && dos_fwrite(bytes.data(), 1, bytes.size(), out.stream) == bytes.size();
  } catch (const std::bad_alloc&) {
    // The stream could not be made: a temporary the host made goes again.
    if (!out.stream && *out.temp) dos_remove(out.temp);
  }
  if (!out.stream) {
    error = "cannot create the file";
    return false;
  }
  if (!safe_close(out, ok)) {
    error = "cannot write the file";
    return false;
  }
  return true;
}

bool write_picture(const char* path, PictureKind kind, const uint8_t* plane, std::string& error, bool replace) {
  std::vector<uint8_t> bytes;
  try {
    // Encoding finishes before a file is opened, so a failure here touches nothing on disk.
    if (!encode_grey(kind, plane, kSide, kSide, bytes, error)) return false;
  } catch (const std::bad_alloc&) {
    error = kNoMemoryReason;
    return false;
  }
  return write_file_bytes(path, bytes, replace, error);
}

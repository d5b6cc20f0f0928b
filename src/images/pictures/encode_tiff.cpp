// Grey TIFF files through libtiff (one strip, LZW), made in memory: the
// library writes and seeks in a growing buffer.
#include <tiffio.h>

#include <cstdarg>
#include <cstring>

#include "images/pictures/encode.h"

namespace {

// Encodes a grey plane as a TIFF held in a vector. encode_tiff keeps a Sink on its stack and gives
// libtiff its address, which comes back as the handle in the callbacks; pos is the cursor that
// write_proc and seek_proc share. The Sink must outlive the TIFF handle, so TIFFClose runs before
// the return.
struct Sink {
  std::vector<uint8_t>* bytes;
  std::size_t pos;
};

tmsize_t read_proc(thandle_t, void*, tmsize_t) { return -1; }
tmsize_t write_proc(thandle_t h, void* data, tmsize_t n) {
  Sink* s = static_cast<Sink*>(h);
  if (n < 0) return -1;
  const std::size_t end = s->pos + static_cast<std::size_t>(n);
  // Growing comes before data() is taken, since resize may move the bytes. With 10 bytes held, pos
  // 8 and n 4, end is 12: two bytes are overwritten and two added.
  if (end > s->bytes->size()) s->bytes->resize(end);
  std::memcpy(s->bytes->data() + s->pos, data, static_cast<std::size_t>(n));
  s->pos = end;
  return n;
}
toff_t seek_proc(thandle_t h, toff_t offset, int whence) {
  Sink* s = static_cast<Sink*>(h);
  const toff_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->bytes->size() : 0;
  // A position past the end is accepted without growing; the next write fills the gap with zeros.
  s->pos = static_cast<std::size_t>(base + offset);
  return base + offset;
}
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h) { return static_cast<Sink*>(h)->bytes->size(); }
// Returning 1 tells libtiff the message is dealt with, so its global handlers stay silent.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

bool encode_tiff(const uint8_t* grey, int width, int height, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  Sink sink{&out, 0};
  error = "cannot make the TIFF file";
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
  TIFF* tif = TIFFClientOpenExt("picture", "w", &sink, read_proc, write_proc, seek_proc, close_proc, size_proc,
                                nullptr, nullptr, options);
  TIFFOpenOptionsFree(options);
  if (!tif) return false;
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width)) &&
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height)) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
  for (int y = 0; ok && y < height; ++y)
    ok = TIFFWriteScanline(tif, const_cast<uint8_t*>(grey + static_cast<std::size_t>(y) * width),
                           static_cast<uint32_t>(y), 0) == 1;
  // The call stands left of && so that it runs even after a failed row.
  ok = TIFFWriteDirectory(tif) && ok;
  TIFFClose(tif);
  if (ok) error.clear();
  return ok;
}

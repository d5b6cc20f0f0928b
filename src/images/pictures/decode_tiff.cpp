// TIFF through libtiff, from memory: the first page, whatever its sample
// size or colour model libtiff can turn into RGBA (8- and 16-bit grey and
// colour among them). Transparency is laid over black, as for PNG.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "images/pictures/decode.h"

namespace {

// Copies at most what is left, so a request for 16 bytes with 10 remaining returns 10 and leaves
// the position at the end. The subtraction of the position from the size relies on the position
// never passing the size, which seek_proc keeps true.
tmsize_t read_proc(thandle_t h, void* out, tmsize_t n) {
  ByteSource* s = static_cast<ByteSource*>(h);
  if (n < 0) return -1;
  std::size_t left = s->size - s->pos, take = static_cast<std::size_t>(n) < left ? static_cast<std::size_t>(n) : left;
  std::memcpy(out, s->data + s->pos, take);
  s->pos += take;
  return static_cast<tmsize_t>(take);
}
tmsize_t write_proc(thandle_t, void*, tmsize_t) { return -1; }
toff_t seek_proc(thandle_t h, toff_t offset, int whence) {
  ByteSource* s = static_cast<ByteSource*>(h);
  const toff_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
  // The offset type is unsigned, so a negative offset arrives wrapped and the sum wraps back: -8
  // from the end of 100 bytes gives 92. A target before the start stays a huge number and fails
  // the same test as one past the end. Landing exactly on the end is allowed.
  const toff_t to = base + offset;
  if (to > s->size) return static_cast<toff_t>(-1);
  s->pos = static_cast<std::size_t>(to);
  return to;
}
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h) { return static_cast<ByteSource*>(h)->size; }

// The first error is the one that names the cause; warnings stay silent.
int on_error(TIFF*, void* user, const char*, const char* format, va_list args) {
  ByteSource* s = static_cast<ByteSource*>(user);
  if (s->message[0]) return 1;
  char text[sizeof s->message];
  std::vsnprintf(text, sizeof text, format, args);
  std::snprintf(s->message, sizeof s->message, "%s", library_reason(text));
  // A nonzero return tells libtiff that the message is dealt with, so it is not passed on to the
  // global handler.
  return 1;
}
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// A list of what is accepted: a scheme not named here, JPEG among them, falls to the default and
// decode_tiff refuses it before any pixels are decoded.
bool bounded_compression(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ZSTD:
      return true;
    default:
      return false;
  }
}

std::string compression_name(uint16_t compression) {
  // The lookup gives null for a scheme libtiff does not know; its number then stands in for the
  // name.
  const TIFFCodec* codec = TIFFFindCODEC(compression);
  return codec && codec->name ? codec->name : std::to_string(compression);
}

}  // namespace

bool decode_tiff(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error) {
  ByteSource source{data, size, 0, ""};
  out = GreyImage{};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) {
    error = kNoMemoryReason;
    return false;
  }
  TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &source);
  // Caps each single allocation inside libtiff, not their sum, at four bytes for each of
  // kMaxPixels pixels.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxPixels * 4);
  // The "m" turns memory mapping off, so the two mapping callbacks can be null. The source is the
  // client handle and must outlive the open TIFF.
  TIFF* tif = TIFFClientOpenExt("picture", "rm", &source, read_proc, write_proc, seek_proc, close_proc, size_proc,
                                nullptr, nullptr, options);
  TIFFOpenOptionsFree(options);
  // A message recorded by on_error wins over the reason given here. Failures after the open
  // attempt return through this, so that the TIFF is closed.
  auto refuse = [&](const char* reason) {
    error = source.message[0] ? source.message : reason;
    if (tif) TIFFClose(tif);
    return false;
  };
  if (!tif) return refuse("not a readable TIFF image");
  // TIFFGetField leaves a variable untouched when the tag is absent, so the zeros set here make a
  // missing side fail the test below.
  uint32_t width = 0, height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  if (width < 1 || height < 1) return refuse("TIFF image without a size");
  std::string too_large;
  if (!size_allowed(width, height, too_large)) return refuse(too_large.c_str());
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
  if (!bounded_compression(compression))
    return refuse(("TIFF compression " + compression_name(compression) + " is not read").c_str());
  char why[1024] = "";
  if (!TIFFRGBAImageOK(tif, why)) return refuse(why[0] ? why : "unsupported TIFF layout");
  static_assert(sizeof(float) == sizeof(uint32_t));
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  // libtiff writes its packed pixels straight into the storage of the floats, which the assertion
  // above shows to be the same size, so no second raster is needed.
  uint32_t* raster = reinterpret_cast<uint32_t*>(out.pixels.data());
  if (!TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 0)) {
    // The storage may hold packed pixels by now, which must not be left behind as grey values.
    out = GreyImage{};
    return refuse("cannot read the TIFF pixels");
  }
  TIFFClose(tif);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  for (float& v : out.pixels) {
    uint32_t p;
    // Takes the packed pixel out by its bits before the grey value overwrites the same four bytes.
    std::memcpy(&p, &v, sizeof p);
    v = luma(static_cast<float>(TIFFGetR(p)), static_cast<float>(TIFFGetG(p)), static_cast<float>(TIFFGetB(p))) *
        (static_cast<float>(TIFFGetA(p)) / 255.0f);
  }
  return true;
}

// PNG through libpng, in memory. libpng's faults end in a long jump back
// to the caller, silently: the caller reports them its own way. The parts
// that libpng can jump out of make no objects with destructors.
#include "platform/png_codec.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Must not return to libpng: the jump lands in the setjmp of encode_rows or decode_rows with value
// 1, and the message is dropped.
void png_fault(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warning_ignored(png_structp, png_const_charp) {}

// Appends each block libpng produces to the vector given to png_set_write_fn. A failed growth is
// only noted in the handler and raised after it, since a C++ exception must not pass through
// libpng's C frames.
void put_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) png_error(png, "out of memory");   // the jump leaves no handler unfinished
}
// Given because libpng would otherwise use its own flush, which treats the io pointer as a FILE*;
// here it is a vector.
void flush_nothing(png_structp) {}

// A read cursor over the caller's bytes, which it does not own; pos never passes size.
struct Source {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos;
};
void get_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  // Subtracting keeps the test free of overflow, as pos <= size. With size 100 and pos 96, a
  // request for 8 exceeds the 4 left and ends as Damaged.
  if (n > s->size - s->pos) png_error(png, "truncated");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

}  // namespace

namespace {

enum class PngRead { Ok, NotPng, Damaged, Layout, NoMemory };

// The libpng part of writing.
bool encode_rows(const uint8_t* pixels, int width, int height, int channels, int phys_x, int phys_y,
                 std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fault, png_warning_ignored);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  // A fault in any libpng call below returns here a second time; out may then hold part of a file.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, put_bytes, flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Must come before png_write_info, which writes the chunks ahead of the pixels.
  if (phys_x > 0 && phys_y > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(phys_x), static_cast<png_uint_32>(phys_y), PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * width * channels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The libpng part of reading.
PngRead decode_rows(const uint8_t* data, std::size_t size, std::vector<uint8_t>& rgb, int& width, int& height) {
  // The size test comes first so that the compare stays inside the data. The signature is not
  // consumed: source starts at 0 and libpng reads it again.
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return PngRead::NotPng;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fault, png_warning_ignored);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return PngRead::NoMemory;
  }
  // Set after setjmp, so without volatile its value after a jump would be indeterminate. While
  // still null, freeing it does nothing.
  png_bytep* volatile rows = nullptr;
  Source source{data, size, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    return PngRead::Damaged;
  }
  png_set_read_fn(png, &source, get_bytes);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  int type = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  // These requests bring every colour type and depth to 8-bit RGB. They only take effect on the
  // row layout at png_read_update_info, so they must precede it.
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_strip_alpha(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Guards the row pointers below: a row longer than w * 3 bytes would run into the next one, or
  // past the end of rgb. At the limit, 65535 * 3 = 196605 still fits 32 bits.
  if (w == 0 || h == 0 || w > 65535 || h > 65535 || png_get_rowbytes(png, info) != w * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRead::Layout;
  }
  try {
    rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRead::NoMemory;
  }
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
  if (!rows) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRead::NoMemory;
  }
  // The pointers lead into rgb, which must not be resized until the image is read.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgb.data() + static_cast<std::size_t>(y) * w * 3;
  png_read_image(png, rows);
  // Reads on to the end chunk, so a file cut off just after its pixels also counts as damaged.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return PngRead::Ok;
}

}  // namespace

// Sizes of zero or less are refused before encode_rows casts them to unsigned. Bytes are appended
// to out, which is not cleared first.
bool png_encode(const uint8_t* pixels, int width, int height, int channels, int phys_x, int phys_y,
                std::vector<uint8_t>& out, std::string& error) {
  if (width > 0 && height > 0 && encode_rows(pixels, width, height, channels, phys_x, phys_y, out)) return true;
  error = "cannot make the PNG file";
  return false;
}

bool png_decode_rgb(const uint8_t* data, std::size_t size, std::vector<uint8_t>& rgb, int& width, int& height,
                    std::string& error) {
  switch (decode_rows(data, size, rgb, width, height)) {
    case PngRead::Ok: return true;
    case PngRead::NotPng: error = "is not a PNG file"; break;
    case PngRead::Damaged: error = "is a damaged PNG file"; break;
    case PngRead::Layout: error = "is in a PNG layout not read here"; break;
    case PngRead::NoMemory: error = "is too large for the memory"; break;
  }
  // A fault midway leaves some rows filled; every failure hands back an empty rgb, with width and
  // height untouched.
  rgb.clear();
  return false;
}

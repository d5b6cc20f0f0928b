// PNG through libpng, from memory. Palette and low bit depths are expanded,
// grey becomes RGB, 16-bit samples are kept, transparency is laid over black.
// An interlaced picture is read pass by pass, each pass's pixels put in
// their places at once, so that no second copy of the whole picture is
// made. libpng reports faults by a long jump; nothing with a destructor is
// made after setjmp in decode_png.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "images/pictures/decode.h"

namespace {

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
  ByteSource* s = static_cast<ByteSource*>(png_get_io_ptr(png));
  if (n > s->size - s->pos) png_error(png, "truncated PNG data");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

void on_error(png_structp png, png_const_charp message) {
  ByteSource* s = static_cast<ByteSource*>(png_get_error_ptr(png));
  std::strncpy(s->message, library_reason(message ? message : "PNG error"), sizeof s->message - 1);
  s->message[sizeof s->message - 1] = 0;
  png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

// One decoded row of RGBA samples (8 or 16 bits) to grey.
void row_to_grey(const png_byte* row, int width, int depth, float* out) {
  for (int x = 0; x < width; ++x) {
    float v[4];
    for (int c = 0; c < 4; ++c)
      v[c] = depth == 16 ? static_cast<float>(row[(x * 4 + c) * 2] << 8 | row[(x * 4 + c) * 2 + 1]) / 257.0f
                         : static_cast<float>(row[x * 4 + c]);
    out[x] = luma(v[0], v[1], v[2]) * (v[3] / 255.0f);
  }
}

}  // namespace

bool decode_png(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error) {
  ByteSource source{data, size, 0, "PNG error"};
  std::vector<png_byte> row;   // one row as libpng gives it
  std::vector<float> grey;     // one row of an interlaced pass, in grey
  out = GreyImage{};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    error = kNoMemoryReason;
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = source.message;
    return false;
  }
  png_set_read_fn(png, &source, read_bytes);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  // Chunks the picture does not need are passed over uninflated: libpng
  // inflates each text or colour-profile chunk whole, and a small file of
  // many took half a minute.
  static const png_byte unneeded[] = "iCCP\0iTXt\0sPLT\0tEXt\0zTXt\0eXIf";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unneeded, 6);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (!size_allowed(width, height)) {
    std::snprintf(source.message, sizeof source.message, "%s%u x %u", kTooLargePrefix, width, height);
    png_longjmp(png, 1);
  }
  const int colour = png_get_color_type(png, info);
  png_set_expand(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFFFF, PNG_FILLER_AFTER);
  const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
  png_read_update_info(png, info);
  const int depth = png_get_bit_depth(png, info);
  const std::size_t rowbytes = png_get_rowbytes(png, info);
  if (png_get_channels(png, info) != 4 || (depth != 8 && depth != 16) || rowbytes != width * 4u * (depth / 8u))
    png_error(png, "unsupported PNG layout");
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  row.resize(rowbytes);
  if (!interlaced) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, row.data(), nullptr);
      row_to_grey(row.data(), out.width, depth, out.pixels.data() + static_cast<std::size_t>(width) * y);
    }
  } else {
    grey.resize(width);
    for (int pass = 0; pass < 7; ++pass) {
      const png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
      if (columns == 0 || rows == 0) continue;   // libpng skips an empty pass
      for (png_uint_32 r = 0; r < rows; ++r) {
        png_read_row(png, row.data(), nullptr);
        row_to_grey(row.data(), static_cast<int>(columns), depth, grey.data());
        float* line = out.pixels.data() + static_cast<std::size_t>(width) * PNG_ROW_FROM_PASS_ROW(r, pass);
        for (png_uint_32 c = 0; c < columns; ++c) line[PNG_COL_FROM_PASS_COL(c, pass)] = grey[c];
      }
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// PNG files through libpng: 8-bit RGB or grey out, anything in as 8-bit RGB.
#include "platform/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_file.h"
#include "platform/safe_file.h"

namespace {
// libpng's faults end in a long jump back to the caller, silently: the
// caller reports them its own way.
void png_fault(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_warning_ignored(png_structp, png_const_charp) {}

// libpng writes through a DOS stream, so the platform's disk limits and
// write faults reach PNG files as well.
void put_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* f = static_cast<DosFile*>(png_get_io_ptr(png));
  if (dos_fwrite(data, 1, length, f) != length) png_error(png, "write");
}
void flush_bytes(png_structp png) { dos_fflush(static_cast<DosFile*>(png_get_io_ptr(png))); }

// The libpng part of writing, free of objects with destructors so that a
// long jump out of libpng leaves nothing behind.
// phys_x, phys_y: pixels per unit across and down (pHYs, unit unknown),
// which give the pixel's shape; 0 writes no pHYs chunk.
bool write_rows(DosFile* f, const uint8_t* pixels, int width, int height, int colour_type, int channels, int phys_x,
                int phys_y) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fault, png_warning_ignored);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, f, put_bytes, flush_bytes);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colour_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (phys_x > 0 && phys_y > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(phys_x), static_cast<png_uint_32>(phys_y), PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * width * channels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A PNG is complete or not there: it is written beside its name and
// renamed when it closed without error (without replace, only where no
// file is by then).
bool write_png(const std::string& path, const uint8_t* pixels, int width, int height, int colour_type,
               int channels, int phys_x = 0, int phys_y = 0, bool replace = true) {
  if (width <= 0 || height <= 0) return false;
  SafeFile out;
  if (!safe_open(out, path.c_str(), "wb", replace)) return false;
  bool ok = write_rows(out.stream, pixels, width, height, colour_type, channels, phys_x, phys_y);
  return safe_close(out, ok);
}
}  // namespace

bool png_write_rgb(const std::string& path, const uint8_t* rgb, int width, int height) {
  return write_png(path, rgb, width, height, PNG_COLOR_TYPE_RGB, 3);
}

bool png_write_rgb_aspect(const std::string& path, const uint8_t* rgb, int width, int height, int phys_x,
                          int phys_y, bool replace) {
  return write_png(path, rgb, width, height, PNG_COLOR_TYPE_RGB, 3, phys_x, phys_y, replace);
}

bool png_write_grey(const std::string& path, const uint8_t* grey, int width, int height) {
  return write_png(path, grey, width, height, PNG_COLOR_TYPE_GRAY, 1);
}

namespace {
enum class ReadResult { Ok, Damaged, Layout, NoMemory };

// The libpng part of reading, kept free of objects with destructors so that
// a long jump out of libpng leaves nothing behind.
ReadResult read_png_rows(std::FILE* fp, std::vector<uint8_t>* rgb, png_uint_32* width, png_uint_32* height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fault, png_warning_ignored);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ReadResult::NoMemory;
  }
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    return ReadResult::Damaged;
  }
  png_init_io(png, fp);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  int type = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_strip_alpha(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (w == 0 || h == 0 || w > 65535 || h > 65535 || png_get_rowbytes(png, info) != w * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadResult::Layout;
  }
  rgb->assign(static_cast<std::size_t>(w) * h * 3, 0);
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
  if (!rows) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadResult::NoMemory;
  }
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgb->data() + static_cast<std::size_t>(y) * w * 3;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  *width = w;
  *height = h;
  return ReadResult::Ok;
}
}  // namespace

bool png_read_rgb(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height,
                  std::string& error) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, fp) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
    std::fclose(fp);
    error = path + " is not a PNG file";
    return false;
  }
  png_uint_32 w = 0, h = 0;
  ReadResult result = read_png_rows(fp, &rgb, &w, &h);
  std::fclose(fp);
  switch (result) {
    case ReadResult::Ok:
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      return true;
    case ReadResult::Damaged: error = path + " is a damaged PNG file"; break;
    case ReadResult::Layout: error = path + ": unsupported PNG layout"; break;
    case ReadResult::NoMemory: error = "out of memory"; break;
  }
  rgb.clear();
  return false;
}

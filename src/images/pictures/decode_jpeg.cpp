// JPEG through libjpeg, from memory. Grey files come out grey; colour ones
// as RGB and then through the luma weights; CMYK and YCCK ones as CMYK
// (stored inverted, as Adobe writes them). Faults end in a long jump. A file
// that ends before its pixels do is refused (the library would quietly
// fill the rest with grey), and so is one with more scans than any picture
// needs: each scan is a pass over the whole image, so thousands of empty
// ones take minutes, and a large picture may have only as many scans as
// keep their work (pixels times scans, and the file's bytes) bounded, and
// its coefficients' memory. A large picture is decoded at a half, a
// quarter or an eighth of its size (the library's own scaling, an average
// over each block), which the 128 x 128 plane cannot tell from the whole
// picture and which costs far less: a picture in one scan is bounded only
// by that work.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "images/pictures/decode.h"

namespace {

// The JPEG library's own tools offer the same kind of limit; a progressive
// picture has about ten scans.
constexpr int kMaxScans = 500;
// A picture in one scan: its samples (pixels times colour components), 150
// million pixels in colour, every grey picture within the sides. Its work
// is a pass over its blocks and one over its coded bytes: the most of both
// (and a 64 MB file) is under a second here.
constexpr long kMaxSequentialSamples = 150L * 1000 * 1000 * 3;
// A picture in several scans keeps every coefficient of the whole picture,
// two bytes a sample at any scale: 24 million pixels in colour, 144 MB.
constexpr long kMaxBufferedSamples = 24L * 1000 * 1000 * 3;
// And its work: each scan a pass over the whole picture, each byte of the
// file decoded at the cost of some thirty pixels of a scan (refinement
// scans decode slowly). A 24 million pixel picture may have the usual ten
// scans from a file of up to 16 MB; the most is under a second here.
constexpr long kMaxScanWork = 720L * 1000 * 1000;
constexpr long kWorkPerByte = 30;
// Arithmetic coding decodes at a few megabytes a second: such a file may
// be this long.
constexpr unsigned long kMaxArithmeticBytes = 4ul << 20;
// The side the decoded picture keeps at least when it is scaled down.
constexpr long kScaledSide = 512;

struct Fault {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool file_ended = false;   // the library met the end of the file (and made up an end marker)
  bool data_lacked = false;  // coded data was needed past the end of a segment
  bool multiple_scans = false;
  long file_work = 0;        // the file's bytes as pixels of a scan
};

void on_error(j_common_ptr cinfo) {
  Fault* f = reinterpret_cast<Fault*>(cinfo->err);
  if (cinfo->err->msg_code == JERR_OUT_OF_MEMORY) std::strcpy(f->message, kNoMemoryReason);
  else f->manager.format_message(cinfo, f->message);
  std::longjmp(f->jump, 1);
}
// Warnings stay silent, but what tells a cut file is remembered: the end of
// the file met where coded data was still needed. A file that lacks only
// its end marker meets the end too, but needs no data there; a progressive
// one cannot tell that from scans missing after the end.
void on_message(j_common_ptr cinfo, int level) {
  Fault* f = reinterpret_cast<Fault*>(cinfo->err);
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) f->file_ended = true;
  if (level < 0 && cinfo->err->msg_code == JWRN_HIT_MARKER) f->data_lacked = true;
}
void count_scans(j_common_ptr cinfo) {
  const j_decompress_ptr d = reinterpret_cast<j_decompress_ptr>(cinfo);
  const long scans = d->input_scan_number, width = d->image_width, height = d->image_height;
  Fault* f = reinterpret_cast<Fault*>(cinfo->err);
  if (scans > kMaxScans) {
    std::snprintf(f->message, sizeof f->message, "more than %d scans", kMaxScans);
  } else if (f->multiple_scans && scans * width * height + f->file_work > kMaxScanWork) {
    std::snprintf(f->message, sizeof f->message, "%s%ld x %ld in %ld scan%s", kTooLargePrefix, width, height, scans,
                  scans == 1 ? "" : "s");
  } else {
    return;
  }
  std::longjmp(f->jump, 1);
}

// A picture in one scan is decoded a few rows at a time, at the reduced
// scale; one in several scans needs its coefficients whole until the last.
bool jpeg_size_allowed(const jpeg_decompress_struct& cinfo, bool multiple_scans) {
  const long width = cinfo.image_width, height = cinfo.image_height;
  const long samples = width * height * cinfo.num_components;
  if (width > kMaxSide || height > kMaxSide) return false;
  return samples <= (multiple_scans ? kMaxBufferedSamples : kMaxSequentialSamples);
}

// The largest of the library's scales 1/2, 1/4 and 1/8 that leaves both
// sides at least kScaledSide, or 1.
unsigned scale_for(long width, long height) {
  unsigned denominator = 1;
  while (denominator < 8 && width / (denominator * 2) >= kScaledSide && height / (denominator * 2) >= kScaledSide)
    denominator *= 2;
  return denominator;
}

}  // namespace

bool decode_jpeg(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  Fault fault;
  std::vector<JSAMPLE> row;
  out = GreyImage{};
  cinfo.err = jpeg_std_error(&fault.manager);
  fault.manager.error_exit = on_error;
  fault.manager.emit_message = on_message;
  std::strcpy(fault.message, "JPEG error");
  if (setjmp(fault.jump)) {
    jpeg_destroy_decompress(&cinfo);
    error = fault.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_progress_mgr progress{};
  progress.progress_monitor = count_scans;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  fault.multiple_scans = jpeg_has_multiple_scans(&cinfo);
  fault.file_work = static_cast<long>(size) * kWorkPerByte;
  if (!jpeg_size_allowed(cinfo, fault.multiple_scans)) {
    std::snprintf(fault.message, sizeof fault.message, "%s%u x %u", kTooLargePrefix, cinfo.image_width,
                  cinfo.image_height);
    std::longjmp(fault.jump, 1);
  }
  if (cinfo.arith_code && size > kMaxArithmeticBytes) {
    std::snprintf(fault.message, sizeof fault.message, "%s%u x %u, arithmetic-coded in more than %lu MB",
                  kTooLargePrefix, cinfo.image_width, cinfo.image_height, kMaxArithmeticBytes >> 20);
    std::longjmp(fault.jump, 1);
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = scale_for(cinfo.image_width, cinfo.image_height);
  if (cinfo.jpeg_color_space == JCS_GRAYSCALE) cinfo.out_color_space = JCS_GRAYSCALE;
  else if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) cinfo.out_color_space = JCS_CMYK;
  else cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int width = static_cast<int>(cinfo.output_width), channels = cinfo.output_components;
  row.resize(static_cast<std::size_t>(width) * channels);
  out.width = width;
  out.height = static_cast<int>(cinfo.output_height);
  out.pixels.reserve(static_cast<std::size_t>(width) * out.height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    std::size_t at = out.pixels.size();
    out.pixels.resize(at + static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
      const JSAMPLE* p = &row[static_cast<std::size_t>(x) * channels];
      float v;
      if (channels == 1) {
        v = p[0];
      } else if (channels == 4) {   // inverted CMYK: each ink times the key gives the colour
        float k = p[3] / 255.0f;
        v = luma(p[0] * k, p[1] * k, p[2] * k);
      } else {
        v = luma(p[0], p[1], p[2]);
      }
      out.pixels[at + static_cast<std::size_t>(x)] = v;
    }
  }
  if (fault.file_ended && (fault.data_lacked || cinfo.progressive_mode)) {
    std::strcpy(fault.message, "the file ends before the picture does");
    std::longjmp(fault.jump, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Grey JPEG files through libjpeg, made in memory. Faults end in a long
// jump; nothing with a destructor is made between setjmp and the end.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "images/pictures/encode.h"

namespace {

struct Fault {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void on_error(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Fault*>(cinfo->err)->jump, 1); }
void on_message(j_common_ptr, int) {}

// The libjpeg part: the bytes in a buffer libjpeg allocates (free()d by the caller).
bool compress(const uint8_t* grey, int width, int height, int quality, unsigned char** buffer, unsigned long* size) {
  jpeg_compress_struct cinfo;
  Fault fault;
  cinfo.err = jpeg_std_error(&fault.manager);
  fault.manager.error_exit = on_error;
  fault.manager.emit_message = on_message;
  if (setjmp(fault.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, buffer, size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(grey + static_cast<std::size_t>(cinfo.next_scanline) * width);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool encode_jpeg(const uint8_t* grey, int width, int height, int quality, std::vector<uint8_t>& out, std::string& error) {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool made = compress(grey, width, height, quality, &buffer, &size);
  if (made) out.assign(buffer, buffer + size);
  std::free(buffer);
  if (!made) error = "cannot make the JPEG file";
  return made;
}

// The page's side lives in the global object `Halvoran` of page/page.js.
#include "frontends/web/web_page.h"

#include <emscripten.h>

EM_JS(void, page_present, (const uint8_t* screen, int left, int top, int width, int height), {
  Halvoran.present(screen, left, top, width, height);
});
// The await suspends the program through Asyncify until the promise settles, and the browser goes
// on handling events meanwhile.
EM_ASYNC_JS(void, page_sleep, (), { await Halvoran.nextEvent(); });
// Takes the oldest event off the queue, so each is delivered once. The result is -1 for an empty
// queue because 0 is a valid answer, a key with no modifiers. Text longer than size is cut, still
// with its ending zero.
EM_JS(int, page_next_key, (char* text, int size), {
  const e = Halvoran.keys.shift();
  if (!e) return -1;
  stringToUTF8(e.code + "\t" + e.key, text, size);
  return e.mods;
});
// The pixels are copied into the program's heap, where the caller can free them. HEAP32 counts in
// 32-bit units, so a byte address is shifted by 2: address 4096 is index 1024.
EM_JS(uint8_t*, page_next_picture, (int* width, int* height, char* name, int name_size, int* mode), {
  const p = Halvoran.nextPicture();
  if (!p) return 0;
  const ptr = _malloc(p.rgba.length);
  if (!ptr) {
    // The caller gets the same null as when no picture waits, so the page must hear of the failure
    // from here.
    Halvoran.pictureDone(p.name, "not enough memory for a picture this large");
    return 0;
  }
  HEAPU8.set(p.rgba, ptr);
  HEAP32[width >> 2] = p.width;
  HEAP32[height >> 2] = p.height;
  HEAP32[mode >> 2] = p.mode;
  stringToUTF8(p.name, name, name_size);
  return ptr;
});
EM_JS(void, page_picture_done, (const char* name, const char* error), {
  Halvoran.pictureDone(UTF8ToString(name), UTF8ToString(error));
});
EM_JS(void, page_beep, (int freq_hz), { Halvoran.beep(freq_hz); });
// The length bounds the read, so text needs no ending zero; a zero byte before that still ends it.
EM_JS(void, page_console_text, (const char* text, int length), {
  Halvoran.console(UTF8ToString(text, length));
});
EM_JS(void, page_exit, (int code), { Halvoran.exited(code); });
// slice copies the file's bytes, so the decoder does not depend on the program's memory during the
// await. Width and height are set only on success.
EM_ASYNC_JS(uint8_t*, page_decode, (const uint8_t* data, int size, int* width, int* height, char* why, int why_size), {
  const p = await Halvoran.decodePicture(HEAPU8.slice(data, data + size));
  if (p.error) {
    stringToUTF8(p.error, why, why_size);
    return 0;
  }
  const ptr = _malloc(p.rgba.length);
  if (!ptr) {
    stringToUTF8("not enough memory", why, why_size);
    return 0;
  }
  HEAPU8.set(p.rgba, ptr);
  HEAP32[width >> 2] = p.width;
  HEAP32[height >> 2] = p.height;
  return ptr;
});
// The byte count has no row padding: 128 x 128 is 16384 bytes in grey and 49152 in RGB.
EM_ASYNC_JS(int, page_png, (const char* path, const uint8_t* pixels, int channels, int width, int height), {
  return await Halvoran.writePng(UTF8ToString(path), HEAPU8.slice(pixels, pixels + width * height * channels),
                                 channels, width, height);
});

// The async calls get their import names only where they are defined, so
// the rest of the program calls them through these.
void page_wait() { page_sleep(); }

void page_console(const char* text, std::size_t length) { page_console_text(text, static_cast<int>(length)); }

uint8_t* page_decode_picture(const uint8_t* data, int size, int* width, int* height, char* why, int why_size) {
  return page_decode(data, size, width, height, why, why_size);
}

bool page_write_png(const char* path, const uint8_t* pixels, int channels, int width, int height) {
  return page_png(path, pixels, channels, width, height) != 0;
}

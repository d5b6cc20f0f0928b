// The ring of named image buffers (data only; the commands that change it
// live in images/ring). Empty at start-up, lives for the whole run.
#pragma once
#include <cstdint>
#include "core/plane.h"

struct ImageBuffer {
  char* name = nullptr;          // heap copy, upper case; null while unnamed
  uint8_t state = 0;             // 0 holds no image, 1 holds an image
  ImagePlane* plane = nullptr;   // its own plane, never null
  ImageBuffer* next = nullptr;   // next buffer in the ring
};

struct BufferRing {
  int16_t count = 0;
  ImageBuffer* first = nullptr;    // the oldest; new buffers go just before it
  ImageBuffer* current = nullptr;  // shown in the LeftWindow
};

extern BufferRing Ring;

// True when the ring has a current buffer that holds an image.
inline bool current_has_image() { return Ring.count > 0 && Ring.current->state == 1; }

// vstr arrays. Storage is one far-heap block, grown by copying; a failed
// allocation leaves the array as it was.
#include "records/vstr.h"

#include <cstring>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace {
// Compared and copied with its terminator, five bytes in all, so a zero-initialised record does
// not match.
constexpr char kTag[] = "(@)%";
// Capacity and count are 16-bit fields; a larger value would be cut off when stored in them.
constexpr long kMaxElements = 0xFFFF;

// A zero-filled block; at least one byte so that an empty array still has data.
uint8_t* new_storage(long bytes) {
  if (bytes < 1) bytes = 1;
  auto* block = static_cast<uint8_t*>(far_alloc(static_cast<std::size_t>(bytes)));
  if (block) std::memset(block, 0, static_cast<std::size_t>(bytes));
  return block;
}

long bytes_of(const vstr* v, long elements) { return elements * v->element_size; }
}  // namespace

int vstr_check(const vstr* v) {
  if (v && std::memcmp(v->tag, kTag, sizeof kTag) == 0) return 1;
  con_puts("Serious error: vstr not init'ed\nPress return ...");
  kb_getch();
  host_exit(1);
}

// Overwrites data without freeing it, so an array that may already have storage goes through
// vstr_reset instead. The tag is written last: after a failure a zero-initialised record still has
// none, and vstr_check ends the program on it.
int vstr_init(vstr* v, int capacity, int element_size, int growth) {
  if (capacity < 0 || capacity > kMaxElements || element_size < 0 || element_size > kMaxElements) {
    v->data = nullptr;
    return 0;
  }
  v->data = new_storage(static_cast<long>(capacity) * element_size);
  if (!v->data) return 0;
  v->capacity = static_cast<uint16_t>(capacity);
  v->count = 0;
  v->element_size = static_cast<uint16_t>(element_size);
  v->growth = static_cast<int16_t>(growth);
  std::memcpy(v->tag, kTag, sizeof kTag);
  return 1;
}

// Once there is storage the three shape arguments are ignored and only the count is cleared, so
// callers keep the capacity and element size of the first set-up. After vstr_free the data is null
// and the shape is taken afresh.
int vstr_reset(vstr* v, int capacity, int element_size, int growth) {
  if (!v->data) return vstr_init(v, capacity, element_size, growth);
  vstr_check(v);
  v->count = 0;
  return 1;
}

int vstr_resize(vstr* v, int n) {
  vstr_check(v);
  if (v->growth == 0 || n < 0 || n > kMaxElements) return 0;
  uint8_t* block = new_storage(bytes_of(v, n));
  if (!block) return 0;
  // Copies by capacity rather than count, so bytes lying beyond the elements in use survive too.
  long keep = n < v->capacity ? n : v->capacity;
  std::memcpy(block, v->data, static_cast<std::size_t>(bytes_of(v, keep)));
  far_free(v->data);
  v->data = block;
  v->capacity = static_cast<uint16_t>(n);
  if (v->count > n) v->count = static_cast<uint16_t>(n);
  return 1;
}

// The tag stays, so freeing twice is harmless and vstr_reset can set the array up again.
int vstr_free(vstr* v) {
  vstr_check(v);
  if (!v->data) return 1;
  far_free(v->data);
  v->data = nullptr;
  v->count = 0;
  return 1;
}

int vstr_copy(vstr* destination, const vstr* source) {
  vstr_check(source);
  if (!vstr_reset(destination, source->capacity, source->element_size, source->growth)) return 0;
  // A destination that was set up earlier keeps its own shape on reset; when
  // that shape cannot hold the source it is given the source's instead, so
  // the copy never runs past its storage.
  if (destination->element_size != source->element_size || destination->capacity < source->count) {
    // The old elements need no copying, since the reset has emptied the array. Unlike vstr_resize,
    // this replaces the block of a fixed-size array too.
    uint8_t* block = new_storage(bytes_of(source, source->capacity));
    if (!block) return 0;
    far_free(destination->data);
    destination->data = block;
    destination->capacity = source->capacity;
    destination->element_size = source->element_size;
    destination->growth = source->growth;
  }
  std::memcpy(destination->data, source->data, static_cast<std::size_t>(bytes_of(source, source->count)));
  destination->count = source->count;
  return 1;
}

int vstr_delete(vstr* v, int at, int n) {
  vstr_check(v);
  if (at < 0 || n <= 0 || at >= v->count) return 0;
  long end = static_cast<long>(at) + n;
  if (end < v->count) {
    // With count 10, at 2 and n 3, the five elements from 5 on move down to 2 and 7 remain.
    std::memmove(v->data + bytes_of(v, at), v->data + bytes_of(v, end),
                 static_cast<std::size_t>(bytes_of(v, v->count - end)));
    v->count = static_cast<uint16_t>(v->count - n);
  } else {
    v->count = static_cast<uint16_t>(at);
  }
  return 1;
}

// The source must lie outside the array's own storage, because growing frees the old block and the
// shift moves elements.
int vstr_insert(vstr* v, int at, const void* source, int n) {
  vstr_check(v);
  if (at < 0 || n < 0) return 0;
  long needed = static_cast<long>(v->count) + n;
  if (needed > kMaxElements) return 0;
  if (needed > v->capacity) {
    // A fixed-size array that lacks room refuses rather than overrun.
    if (v->growth == 0) return 0;
    long more = needed - v->capacity;
    // With capacity and count 10 and growth 5, inserting 2 grows to 15, inserting 8 to 18.
    long grown = v->capacity + (v->growth > more ? v->growth : more);
    if (grown > kMaxElements) grown = kMaxElements;
    if (!vstr_resize(v, static_cast<int>(grown))) return 0;
  }
  // A position past the end appends, leaving no gap.
  if (at > v->count) at = v->count;
  std::memmove(v->data + bytes_of(v, at + static_cast<long>(n)), v->data + bytes_of(v, at),
               static_cast<std::size_t>(bytes_of(v, v->count - at)));
  if (n > 0) std::memcpy(v->data + bytes_of(v, at), source, static_cast<std::size_t>(bytes_of(v, n)));
  v->count = static_cast<uint16_t>(needed);
  return 1;
}

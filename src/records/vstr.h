// vstr: a dynamic array of fixed-size elements with its storage on the far
// heap, guarded by an initialisation tag. The control record belongs to its
// user (static or embedded, zero-initialised); an operation on a record whose
// tag is not "(@)%" is a fatal error (console text, a key, exit code 1).
#pragma once
#include <cstdint>

struct vstr {
  char tag[6] = {};             // "(@)%" and its terminator once initialised
  uint16_t capacity = 0;        // elements allocated
  uint16_t count = 0;           // elements in use
  uint16_t element_size = 0;    // bytes per element
  int16_t growth = 0;           // least elements added when growing; 0 = fixed size
  uint8_t* data = nullptr;      // capacity x element_size bytes, or none
};

int vstr_check(const vstr* v);                                      // 1, or ends the program
int vstr_init(vstr* v, int capacity, int element_size, int growth);  // 1 or 0
int vstr_reset(vstr* v, int capacity, int element_size, int growth); // 1 or 0
int vstr_resize(vstr* v, int n);                                     // 1 or 0
int vstr_free(vstr* v);                                              // 1
int vstr_copy(vstr* destination, const vstr* source);                // 1 or 0
int vstr_delete(vstr* v, int at, int n);                             // 1 or 0
int vstr_insert(vstr* v, int at, const void* source, int n);         // 1 or 0

// Element i of the array (no check of i against count).
inline uint8_t* vstr_element(vstr* v, int i) { return v->data + static_cast<long>(i) * v->element_size; }

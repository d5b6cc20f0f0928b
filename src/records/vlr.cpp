// vlr files: the header, reading a block, reading a record into a vstr and
// the write side (store, rewrite into a chain, append new blocks, delete).
// Every address is a byte offset (record size 1). A record's bytes, as the
// writers see them, are the 16-bit data length followed by the data; the
// reader takes the length from the first block and stops when it has it.
#include "records/vlr.h"

#include <cstdio>
#include <cstring>

#include "records/record_file.h"
#include "records/vstr.h"
#include "platform/console.h"
#include "platform/dos_file.h"

namespace {
constexpr int kHeaderBytes = 16;
constexpr int kBlockHead = 6;      // L, sync, next
constexpr int kFirstRoomLoss = 7;  // L - 7 data bytes in a record's first block

int32_t get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
void put32(uint8_t* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The file's length in bytes, or -1.
long file_length(int index) {
  DosFile* stream = nullptr;
  if (rf_info(index, &stream, nullptr, nullptr) != 0) return -1;
  if (dos_fseek(stream, 0, SEEK_END) != 0) return -1;
  return dos_ftell(stream);
}

// A block lies after the header and wholly inside the file.
bool block_inside(int32_t address, long length) {
  return address >= kHeaderBytes && address < length;
}

// The byte stream a write lays into blocks: the record's length word (when
// the write starts at data offset 0) followed by the data from the offset.
// A position p counts bytes of that stream.
struct Source {
  const vstr* v;
  int32_t offset;     // data byte where the stream's data part starts
  bool with_length;
  int32_t total;      // bytes in the stream
};

constexpr int32_t kRecordMax = 0xFFFF;

// A record longer than its 16-bit length word can say is refused.
bool fits_record(const vstr* v, int32_t offset) {
  int32_t data = static_cast<int32_t>(v->element_size) * v->count;
  return v->data && data <= kRecordMax && offset >= 0 && offset <= data;
}

Source make_source(const vstr* v, int32_t offset) {
  int32_t data = static_cast<int32_t>(v->element_size) * v->count;
  Source s{v, offset, offset == 0, data - offset};
  if (s.total < 0) s.total = 0;
  if (s.with_length) s.total += 2;
  return s;
}

uint8_t source_byte(const Source& s, int32_t p) {
  if (s.with_length) {
    uint16_t length = static_cast<uint16_t>(s.v->element_size * s.v->count);
    if (p == 0) return static_cast<uint8_t>(length & 0xFF);
    if (p == 1) return static_cast<uint8_t>(length >> 8);
    p -= 2;
  }
  return s.v->data[s.offset + p];
}

void fill_payload(uint8_t* payload, int room, const Source& s, int32_t from) {
  for (int i = 0; i < room; ++i) {
    int32_t p = from + i;
    payload[i] = p < s.total ? source_byte(s, p) : 0;
  }
}

// Writes a whole block (L + 1 bytes from buffer byte 0).
int write_block(int index, int32_t address, uint8_t* block) {
  int bytes = block[0] + 1;
  return rf_transfer(index, address, block, bytes, 1) == bytes ? 0 : -1;
}

// The most blocks one chain can have in a file of this length: a walk that
// takes more steps has met a loop.
long chain_limit(long length) { return length / kBlockHead + 1; }

int append_from(int index, const Source& s, int32_t from, int32_t* address);
int rewrite_from(int index, int32_t address, const Source& s, int32_t from, int free_list);
}  // namespace

int vlr_open(const char* name, const char* mode, int32_t first) {
  int index = rf_open(name, mode, 1);
  if (index < 0) return -1;
  if (mode[0] == 'w') {
    VlrHeader h{first, first, 0, 0};
    if (vlr_write_header(index, &h) != 0) {
      rf_close(index);
      return -1;
    }
  }
  return index;
}

int vlr_read_header(int index, VlrHeader* h) {
  uint8_t bytes[kHeaderBytes];
  if (rf_transfer(index, 0, bytes, kHeaderBytes, 0) != kHeaderBytes) return -1;
  h->free_head = get32(bytes);
  h->end = get32(bytes + 4);
  h->root = get32(bytes + 8);
  h->count = get32(bytes + 12);
  return 0;
}

int vlr_write_header(int index, const VlrHeader* h) {
  uint8_t bytes[kHeaderBytes];
  put32(bytes, h->free_head);
  put32(bytes + 4, h->end);
  put32(bytes + 8, h->root);
  put32(bytes + 12, h->count);
  if (rf_transfer(index, 0, bytes, kHeaderBytes, 1) != kHeaderBytes) return -1;
  DosFile* stream = nullptr;
  const char* name = "";
  rf_info(index, &stream, &name, nullptr);
  if (!stream || dos_fflush(stream) != 0) {
    con_printf("Writing vlr header data in %s\r\n", name);
    return -1;
  }
  return 0;
}

int vlr_read_block(int index, int32_t address, uint8_t buffer[kVlrBlockMax], int32_t* next) {
  if (rf_transfer(index, address, buffer, 1, 0) != 1) return -1;
  int length = buffer[0];
  if (rf_transfer(index, -1, buffer + 1, length, 0) != length) return -1;
  if (length < 1 || buffer[1] != kVlrSync) {
    con_printf("Sync byte error at %ld\r\n", static_cast<long>(address));
    return -1;
  }
  // A block too short to hold its next address ends the chain.
  *next = length >= kBlockHead - 1 ? get32(buffer + 2) : 0;
  return length;
}

int32_t vlr_read(int index, vstr* v, int32_t address) {
  vstr_check(v);
  v->count = 0;
  if (address == 0) return 0;
  if (!v->data) return -1;   // freed storage
  long length = file_length(index);
  int32_t copied = 0, wanted = 0;
  int element = v->element_size;
  bool first = true;
  uint8_t block[kVlrBlockMax];
  // Each pass copies at least one byte (first blocks aside), so the walk
  // ends after at most the data length's worth of blocks, loop or not. The
  // blocks of a sound chain do not overlap, so a chain that would need more
  // bytes than the file holds has looped back on itself.
  long unread = length - kHeaderBytes;
  for (;;) {
    int32_t next = 0;
    int got = block_inside(address, length) ? vlr_read_block(index, address, block, &next) : -1;
    if (got < 0 || got < (first ? kFirstRoomLoss : kBlockHead)) break;
    unread -= got + 1;
    if (unread < 0) break;
    const uint8_t* data = block + kBlockHead;
    int room = got - 5;
    if (first) {
      wanted = block[kBlockHead] | block[kBlockHead + 1] << 8;
      if (element == 0 || wanted % element != 0) {
        con_printf("Data length doesn't jive with vstr type.\r\nData len = %u, element size = %u\r\n",
                   static_cast<unsigned>(wanted), static_cast<unsigned>(element));
        break;
      }
      if (v->capacity < wanted / element && !vstr_resize(v, wanted / element)) {
        if (v->growth == 0) break;   // a fixed size that the data does not suit
        return kVlrNoMemory;
      }
      data += 2;
      room -= 2;
      first = false;
    }
    int32_t take = room < wanted - copied ? room : wanted - copied;
    std::memcpy(v->data + copied, data, static_cast<std::size_t>(take));
    copied += take;
    if (copied == wanted) {
      v->count = static_cast<uint16_t>(wanted / element);
      return wanted;
    }
    if (next == 0) break;   // the chain ended before the data did
    address = next;
  }
  v->count = static_cast<uint16_t>(element ? copied / element : 0);
  return -1;
}

namespace {
int append_from(int index, const Source& s, int32_t from, int32_t* address) {
  VlrHeader h;
  if (vlr_read_header(index, &h) != 0) return -1;
  int32_t at = h.end;
  if (address) *address = at;
  int32_t rest = s.total - from;
  uint8_t block[kVlrBlockMax];
  while (rest > 0) {
    bool full = rest >= kVlrFullPayload;
    int payload = full ? kVlrFullPayload : rest + kVlrSpare;
    if (payload > kVlrFullPayload) payload = kVlrFullPayload;
    std::memset(block, 0, sizeof block);
    block[0] = static_cast<uint8_t>(payload + 5);
    block[1] = kVlrSync;
    int32_t size = payload + kBlockHead;
    int32_t taken = full ? kVlrFullPayload : rest;
    put32(block + 2, rest - taken > 0 ? at + size : 0);
    fill_payload(block + kBlockHead, taken, s, from);
    if (write_block(index, at, block) != 0) return -1;
    from += taken;
    rest -= taken;
    at += size;
  }
  h.free_head = at;
  h.end = at;
  return vlr_write_header(index, &h);
}

int rewrite_from(int index, int32_t address, const Source& s, int32_t from, int free_list) {
  VlrHeader h;
  if (vlr_read_header(index, &h) != 0) return -1;
  long length = file_length(index);
  long steps = chain_limit(length);
  uint8_t block[kVlrBlockMax];
  for (;;) {
    int32_t next = 0;
    if (!block_inside(address, length) || --steps < 0) return -1;
    int got = vlr_read_block(index, address, block, &next);
    if (got < kBlockHead - 1) return -1;
    int room = got - 5;
    if (room <= 0) {   // no data room: passed over
      if (next == 0) return -1;
      address = next;
      continue;
    }
    int32_t rest = s.total - from;
    if (rest <= room) {
      std::memset(block + kBlockHead, 0, static_cast<std::size_t>(room));
      fill_payload(block + kBlockHead, rest, s, from);
      put32(block + 2, 0);
      if (write_block(index, address, block) != 0) return -1;
      if (free_list) {
        // The rest of the free list stays free; none left: it is empty.
        h.free_head = next != 0 ? next : h.end;
      } else if (next != 0) {
        // The old chain's tail is given back, linked in front of the old
        // free list; with no tail the free list stays as it was.
        if (h.free_head != h.end) {
          int32_t last = next, after = 0;
          uint8_t tail[kVlrBlockMax];
          for (;;) {
            if (!block_inside(last, length) || --steps < 0) return -1;
            if (vlr_read_block(index, last, tail, &after) < kBlockHead - 1) return -1;
            if (after == 0) break;
            last = after;
          }
          put32(tail + 2, h.free_head);
          if (write_block(index, last, tail) != 0) return -1;
        }
        h.free_head = next;
      }
      return vlr_write_header(index, &h);
    }
    fill_payload(block + kBlockHead, room, s, from);
    from += room;
    if (next != 0) {
      if (write_block(index, address, block) != 0) return -1;
      address = next;
      continue;
    }
    // The chain ends before the data: carry on in the free list or in new
    // blocks at the end, where this block now points.
    bool into_free = !free_list && h.free_head != h.end;
    put32(block + 2, free_list ? h.end : h.free_head);
    if (write_block(index, address, block) != 0) return -1;
    if (into_free) return rewrite_from(index, h.free_head, s, from, 1);
    return append_from(index, s, from, nullptr);
  }
}
}  // namespace

int vlr_append(int index, const vstr* v, int32_t offset, int32_t* address) {
  vstr_check(v);
  if (!fits_record(v, offset)) return -1;
  return append_from(index, make_source(v, offset), 0, address);
}

int vlr_rewrite(int index, int32_t address, const vstr* v, int32_t offset, int free_list) {
  vstr_check(v);
  if (!fits_record(v, offset)) return -1;
  return rewrite_from(index, address, make_source(v, offset), 0, free_list);
}

int vlr_store(int index, const vstr* v, int32_t* address) {
  vstr_check(v);
  if (!fits_record(v, 0)) return -1;
  VlrHeader h;
  if (vlr_read_header(index, &h) != 0) return -1;
  Source s = make_source(v, 0);
  int result = h.free_head != h.end ? rewrite_from(index, h.free_head, s, 0, 1) : append_from(index, s, 0, nullptr);
  if (result != 0) return -1;
  VlrHeader after;
  if (vlr_read_header(index, &after) != 0) return -1;
  after.count += 1;
  if (vlr_write_header(index, &after) != 0) return -1;
  if (address) *address = h.free_head;
  return 0;
}

int vlr_delete(int index, int32_t address) {
  VlrHeader h;
  if (vlr_read_header(index, &h) != 0) return -1;
  long length = file_length(index);
  long steps = chain_limit(length);
  uint8_t block[kVlrBlockMax];
  int32_t last = address, next = 0;
  for (;;) {
    if (!block_inside(last, length) || --steps < 0) return -1;
    if (vlr_read_block(index, last, block, &next) < kBlockHead - 1) return -1;
    if (next == 0) break;
    last = next;
  }
  if (h.free_head != h.end) {
    put32(block + 2, h.free_head);
    if (write_block(index, last, block) != 0) return -1;
  }
  h.free_head = address;
  h.count -= 1;
  return vlr_write_header(index, &h);
}

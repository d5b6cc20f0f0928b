// vlr: files of variable-length records (up to 65535 bytes each) stored as
// chains of blocks, with a free list of blocks given back by deleted or
// shrunken records. Built on the record file table (record size 1, so an
// address is a byte offset) and read into / written from vstr arrays.
// Keeps no state of its own; messages go to the console.
#pragma once
#include <cstdint>

struct vstr;

// The 16-byte header at address 0: four 32-bit little-endian values.
struct VlrHeader {
  int32_t free_head = 0;     // first block of the free list; == end when empty
  int32_t end = 0;           // where the next appended block goes
  int32_t root = 0;          // the application's entry record (help: topic index)
  int32_t count = 0;         // records stored
};

constexpr int kVlrSync = 253;        // byte 1 of every block
constexpr int kVlrBlockMax = 256;    // L = 255: a full block on disk
constexpr int kVlrFullPayload = 250; // payload of a full block
constexpr int kVlrSpare = 10;        // spare bytes after an appended record's last data

// rf_open with record size 1; a mode beginning with 'w' writes the header
// (first, first, 0, 0). Index or -1.
int vlr_open(const char* name, const char* mode, int32_t first);
int vlr_read_header(int index, VlrHeader* h);          // 0 or -1
int vlr_write_header(int index, const VlrHeader* h);   // 0 or -1 (writes and flushes)
// Reads the block at address into buffer (byte 0 = L, byte 1 = sync).
// Returns the bytes read after the length byte (L), or -1; *next gets the
// block's next address.
int vlr_read_block(int index, int32_t address, uint8_t buffer[kVlrBlockMax], int32_t* next);
// Reads the record at address into v, stopping once the data length is
// copied; data length in bytes, or -1 (v's count then holds the whole
// elements copied) when the chain ends or leaves the file first, a block is
// unreadable or too short, or the length does not suit v; kVlrNoMemory
// (v then empty) when v could not grow to the data length.
constexpr int32_t kVlrNoMemory = -2;
int32_t vlr_read(int index, vstr* v, int32_t address);
// Stores v as a new record (reusing free blocks first); 0 and *address, or -1.
int vlr_store(int index, const vstr* v, int32_t* address);
// Writes v's bytes from offset into the chain at address; flag 1 when the
// chain is the free list itself. 0 or -1.
int vlr_rewrite(int index, int32_t address, const vstr* v, int32_t offset, int free_list);
// The store's helper, not a way to add records: v's bytes from offset as
// new blocks at the end address, after which the header says the free list
// is empty and the record count is unchanged. 0 and *address of the first
// new block, or -1. Callers make sure the free list is empty or used up.
int vlr_append(int index, const vstr* v, int32_t offset, int32_t* address);
// Gives the record's blocks back to the free list. 0 or -1.
int vlr_delete(int index, int32_t address);
